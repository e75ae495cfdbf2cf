// Headless Firefox ESR driven over its WebDriver BiDi protocol (a WebSocket on
// the loopback), behind the interface of Browser.js's CBrowser: the DevTools
// calls the web tests make are answered with their BiDi counterparts, and the
// page's console comes back as the DevTools events the tests listen for. A
// call with no counterpart is refused with an error that says so, for a test
// to skip what only Chromium can do.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { CWebSocket } = require('./WebSocket');

const kStartSeconds = 60;
const kCloseSeconds = 10;
const kCommandSeconds = 60;
const kSoundSeconds = 10;

// A test run's profile: no first-run or welcome pages, no updates, no
// telemetry or reports, no connection beyond the loopback.
const kPreferences = {
  'app.normandy.enabled': false,
  'app.update.auto': false,
  'app.update.checkInstallTime': false,
  'app.update.disabledForTesting': true,
  'app.update.enabled': false,
  'browser.aboutwelcome.enabled': false,
  'browser.discovery.enabled': false,
  'browser.newtabpage.enabled': false,
  'browser.ping-centre.telemetry': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.search.update': false,
  'browser.sessionstore.resume_from_crash': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.firstrunSkipsHomepage': true,
  'browser.startup.homepage': 'about:blank',
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.startup.page': 0,
  'browser.tabs.warnOnClose': false,
  'browser.topsites.contile.enabled': false,
  'browser.urlbar.suggest.searches': false,
  'captivedetect.canonicalURL': '',
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.policy.firstRunURL': '',
  'dom.ipc.processPrelaunch.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.update.enabled': false,
  'media.gmp-manager.updateEnabled': false,
  'media.volume_scale': '0.0',
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
  'network.predictor.enabled': false,
  'network.prefetch-next': false,
  // Everything but the loopback goes to a proxy at a port where nothing listens.
  'network.proxy.allow_hijacking_localhost': false,
  'network.proxy.http': '127.0.0.1',
  'network.proxy.http_port': 9,
  'network.proxy.no_proxies_on': '',
  'network.proxy.share_proxy_settings': true,
  'network.proxy.ssl': '127.0.0.1',
  'network.proxy.ssl_port': 9,
  'network.proxy.type': 1,
  'network.trr.mode': 5,
  'services.settings.server': 'http://127.0.0.1:9/',
  'startup.homepage_welcome_url': '',
  'startup.homepage_welcome_url.additional': '',
  'toolkit.startup.max_resumed_crashes': -1,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.unified': false,
  'trailhead.firstrun.didSeeAboutWelcome': true,
};

// WebDriver's code points for the keys that are not characters.
const kSpecialKeys = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017',
};

function writePreferences(profile) {
  const lines = Object.entries(kPreferences).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});`);
  fs.writeFileSync(path.join(profile, 'user.js'), lines.join('\n') + '\n');
}

// A value the page handed back, as the JavaScript value it stands for.
function fromRemote(value) {
  if (!value) return undefined;
  switch (value.type) {
    case 'undefined': return undefined;
    case 'null': return null;
    case 'string': case 'boolean': return value.value;
    case 'number':
      if (typeof value.value === 'number') return value.value;
      return { NaN: NaN, '-0': -0, Infinity: Infinity, '-Infinity': -Infinity }[value.value];
    case 'bigint': return BigInt(value.value);
    case 'array': return (value.value || []).map(fromRemote);
    case 'object': {
      const object = {};
      for (const [key, item] of value.value || []) object[typeof key === 'string' ? key : fromRemote(key)] = fromRemote(item);
      return object;
    }
    default: return undefined;
  }
}

class CFirefox {
  // Starts Firefox headless on a profile folder; the calls wait for it to listen.
  constructor(executable, profile, extraArgs = []) {
    writePreferences(profile);
    this.name = 'Firefox';
    this.stderr = '';
    this.listeners = [];
    this.waiting = new Map();
    this.nextId = 1;
    this.exited = new Promise((resolve) => { this.markExited = resolve; });
    this.ready = this.start(executable, ['--headless', '--no-remote', '--profile', profile,
      '--remote-debugging-port', '0', ...extraArgs, 'about:blank']);
    this.ready.catch(() => {});
  }

  async start(executable, args) {
    const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_CRASHREPORTER_SHUTDOWN: '1' };
    const sound = await this.startSound();
    this.hasSound = !!sound;
    if (sound) Object.assign(env, { PULSE_SERVER: `unix:${sound.socket}`, PULSE_COOKIE: sound.cookie });
    this.process = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env });
    this.process.on('exit', (code) => this.markExited(code));
    this.process.on('error', (error) => this.markExited(error.message));
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`Firefox did not listen within ${kStartSeconds} s:\n${this.stderr}`)), kStartSeconds * 1000);
      this.process.stderr.on('data', (chunk) => {
        this.stderr += chunk;
        const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(this.stderr);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      this.exited.then((code) => {
        clearTimeout(timer);
        reject(new Error(`Firefox ended (${code}) before it listened:\n${this.stderr}`));
      });
    });
    await this.begin(address);
  }

  // A sound server of the browser's own with a sink that plays to nothing,
  // as a headless machine has no sound device and Firefox runs no
  // AudioContext without one. Without PulseAudio the browser has no sound.
  async startSound() {
    const program = ['/usr/bin/pulseaudio', '/bin/pulseaudio'].find((file) => fs.existsSync(file));
    if (!program) return null;
    this.soundFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'firefox-sound-'));
    const socket = path.join(this.soundFolder, 'native');
    this.soundServer = spawn(program, ['--daemonize=no', '--exit-idle-time=-1', '-n', '--use-pid-file=false',
      '--disable-shm=true', '-L', 'module-null-sink', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`], {
      stdio: 'ignore', detached: true,
      env: { ...process.env, HOME: this.soundFolder, XDG_RUNTIME_DIR: this.soundFolder, PULSE_RUNTIME_PATH: path.join(this.soundFolder, 'run') },
    });
    let ended = false;
    this.soundServer.on('exit', () => { ended = true; });
    this.soundServer.on('error', () => { ended = true; });
    const end = Date.now() + kSoundSeconds * 1000;
    while (!fs.existsSync(socket)) {
      if (ended || Date.now() > end) {
        this.stopSound();
        return null;
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return { socket, cookie: path.join(this.soundFolder, '.config', 'pulse', 'cookie') };
  }

  stopSound() {
    if (this.soundServer) {
      try { process.kill(-this.soundServer.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
      this.soundServer = null;
    }
    if (this.soundFolder) {
      fs.rmSync(this.soundFolder, { recursive: true, force: true });
      this.soundFolder = null;
    }
  }

  async begin(address) {
    this.socket = await CWebSocket.connect(`${address}/session`);
    this.socket.onMessage((text) => this.dispatch(JSON.parse(text)));
    this.socket.onClose(() => {
      for (const call of this.waiting.values()) call.reject(new Error(`${call.method}: Firefox closed the connection`));
      this.waiting.clear();
    });
    await this.command('session.new', { capabilities: { alwaysMatch: { acceptInsecureCerts: false } } });
    await this.command('session.subscribe', { events: ['log.entryAdded'] });
    // The window Firefox starts with never has the keyboard focus when
    // headless; one opened afterwards and brought to the front does.
    const { contexts } = await this.command('browsingContext.getTree', { maxDepth: 0 });
    ({ context: this.context } = await this.command('browsingContext.create', { type: 'window' }));
    await this.command('browsingContext.activate', { context: this.context });
    for (const { context } of contexts) await this.command('browsingContext.close', { context });
  }

  dispatch(message) {
    if (message.type === 'success' || message.type === 'error') {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.type === 'error') call.reject(new Error(`${call.method}: ${message.error}: ${message.message}`));
      else call.resolve(message.result);
      return;
    }
    if (message.type !== 'event') return;
    if (message.method === 'log.entryAdded') {
      const entry = message.params;
      const event = entry.type === 'javascript'
        ? { method: 'Runtime.exceptionThrown', params: { exceptionDetails: { text: entry.text, exception: { description: '' } } } }
        : { method: 'Runtime.consoleAPICalled', params: { type: entry.method, args: [{ value: entry.text }] } };
      for (const listener of this.listeners) listener(event);
    }
    for (const listener of this.listeners) listener(message);
  }

  // A BiDi command of the session, given up on after a while so that a
  // browser that hangs fails the test instead of holding it.
  command(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: Firefox did not answer within ${kCommandSeconds} s`));
      }, kCommandSeconds * 1000);
      const settle = (then) => (value) => {
        clearTimeout(timer);
        then(value);
      };
      this.waiting.set(id, { resolve: settle(resolve), reject: settle(reject), method });
      try {
        this.socket.send(JSON.stringify({ id, method, params }));
      } catch (error) {
        this.waiting.delete(id);
        clearTimeout(timer);
        reject(error);
      }
    });
  }

  on(listener) { this.listeners.push(listener); }

  // The page, named by its browsing context.
  async attachPage() {
    await this.ready;
    return this.context;
  }

  // A DevTools call, answered as Chromium would.
  async send(method, params = {}, context = undefined) {
    await this.ready;
    const target = context || this.context;
    switch (method) {
      case 'Runtime.enable': case 'Log.enable': case 'Page.enable':
        return {};
      case 'Emulation.setFocusEmulationEnabled':
        // The only window of a headless Firefox has the focus already.
        return {};
      case 'Emulation.setDeviceMetricsOverride':
        await this.command('browsingContext.setViewport', {
          context: target, viewport: { width: params.width, height: params.height }, devicePixelRatio: params.deviceScaleFactor || 1,
        });
        return {};
      case 'Page.navigate':
        await this.command('browsingContext.navigate', { context: target, url: params.url, wait: 'none' });
        return { frameId: target };
      case 'Page.addScriptToEvaluateOnNewDocument': {
        const { script } = await this.command('script.addPreloadScript', { functionDeclaration: `() => {\n${params.source}\n}` });
        return { identifier: script };
      }
      case 'Runtime.evaluate': {
        const answer = await this.command('script.evaluate', {
          expression: params.expression, target: { context: target }, awaitPromise: !!params.awaitPromise,
          resultOwnership: 'none', serializationOptions: { maxObjectDepth: 16 },
        });
        if (answer.type === 'exception') return { result: {}, exceptionDetails: { text: answer.exceptionDetails.text } };
        return { result: { value: fromRemote(answer.result) } };
      }
      case 'Input.dispatchKeyEvent': {
        if (params.type === 'char') return {};
        const value = kSpecialKeys[params.key] || params.key;
        await this.command('input.performActions', {
          context: target,
          actions: [{ type: 'key', id: 'keyboard', actions: [{ type: params.type === 'keyUp' ? 'keyUp' : 'keyDown', value }] }],
        });
        return {};
      }
      case 'Page.captureScreenshot': {
        const request = { context: target, origin: 'viewport', format: { type: 'image/png' } };
        if (params.clip) request.clip = { type: 'box', x: params.clip.x, y: params.clip.y, width: params.clip.width, height: params.clip.height };
        const { data } = await this.command('browsingContext.captureScreenshot', request);
        return { data };
      }
      case 'Browser.close':
        await this.command('browser.close');
        return {};
      default:
        throw new Error(`${method}: Firefox offers no such call over WebDriver BiDi`);
    }
  }

  // Closes the browser as a user would, so that its profile is written; the
  // process group is ended if it does not go.
  async close() {
    await this.ready.catch(() => {});
    if (!this.process) {
      this.stopSound();
      return;
    }
    const timeout = new Promise((resolve) => setTimeout(() => resolve('timeout'), kCloseSeconds * 1000));
    if (this.socket && !this.socket.closed) this.command('browser.close').catch(() => {});
    else this.kill();
    if ((await Promise.race([this.exited, timeout])) === 'timeout') {
      this.kill();
      await this.exited;
    }
    if (this.socket) this.socket.close();
    this.stopSound();
  }

  kill() {
    if (this.process) {
      try { process.kill(-this.process.pid, 'SIGKILL'); } catch (e) { /* already gone */ }
    }
    if (this.socket) this.socket.close();
    this.stopSound();
  }
}

module.exports = { CFirefox };
