// vandrel played whole in headless Chromium: the title equals the native
// headless frame, Z starts a match whose ten bouts are answered from the
// computer's hand on the canvas, the ranking view shows the new score, and a
// new browser on the same profile shows the stored table; the page's console
// has no error throughout. Screenshots stay in <shots>.
//   node VandrelWeb.js <page folder> <golden folder> <shots> [chromium|firefox]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./Browser');
const { chooseBrowser, startBrowser } = require('./BrowserChoice');
const { readPng } = require('./Png');

const [pageFolder, goldenFolder, shots, browserArgument] = process.argv.slice(2);
const choice = chooseBrowser(browserArgument);
const kWidth = 640, kHeight = 480;
const kDefaults = [1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300];
// The text rows of a screen, as x, y and height in screen pixels: each row's
// band from where its text starts to the right edge, doubled onto the canvas.
const kTitleRows = [[20, 40, 25], [10, 220, 14], [30, 120, 14], [30, 140, 14]];
const kRankingRows = [[20, 20, 12], [20, 220, 12]];
for (let i = 0; i < 10; ++i) kRankingRows.push([20, 50 + 14 * i, 12]);
const kKeys = { KeyZ: ['z', 90], KeyX: ['x', 88], KeyC: ['c', 67] };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function fail(why) { throw new Error(why); }

// What runs in the page: counts over the canvas's pixels, read back from it.
const kProbe = `window.quorvelProbe = {
  pixels(x, y, w, h) {
    return Module.canvas.getContext('2d').getImageData(x, y, w, h).data;
  },
  count(x, y, w, h, test) {
    const d = this.pixels(x, y, w, h);
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (test(d[i], d[i + 1], d[i + 2])) ++n;
    return n;
  },
  lit(x, y, w, h) { return this.count(x, y, w, h, (r, g, b) => r || g || b); },
  colour(x, y, w, h, rgb) {
    return this.count(x, y, w, h, (r, g, b) => ((r << 16) | (g << 8) | b) === rgb);
  },
  // The grey of the hand pictures over 48 x 48 canvas pixels, one bit a
  // picture pixel, read at the top-left of each doubled pixel.
  // A digest of the whole canvas, to tell whether frames go on.
  digest() {
    const d = this.pixels(0, 0, Module.canvas.width, Module.canvas.height);
    let h = 0;
    for (let i = 0; i < d.length; i += 4) h = (Math.imul(h, 31) + ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2])) | 0;
    return h;
  },
  grey(x, y) {
    const d = this.pixels(x, y, 48, 48);
    let bits = '';
    for (let py = 0; py < 48; py += 2)
      for (let px = 0; px < 48; px += 2) {
        const i = (py * 48 + px) * 4;
        bits += d[i] === 0x90 && d[i + 1] === 0x90 && d[i + 2] === 0x90 ? '1' : '0';
      }
    return bits;
  },
};`;

// The three hand pictures of the game's bitmap (rock, scissors, paper), as
// the grey bits the probe reads: 72 x 24 pixels of 8 bits, rows bottom up.
function handPictures() {
  const bmp = fs.readFileSync(path.join(__dirname, '../../game/resources/JANKEN.bmp'));
  const offset = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22);
  const stride = (width + 3) & ~3;
  const palette = (index) => bmp.readUInt32LE(54 + 4 * index) & 0xffffff;
  const hands = [];
  for (let hand = 0; hand < 3; ++hand) {
    let bits = '';
    for (let y = 0; y < 24; ++y)
      for (let x = 0; x < 24; ++x)
        bits += palette(bmp[offset + (height - 1 - y) * stride + hand * 24 + x]) === 0x909090 ? '1' : '0';
    hands.push(bits);
  }
  return hands;
}

class CPage {
  constructor(browser, session) {
    this.browser = browser;
    this.session = session;
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) fail(`the page could not evaluate ${expression}: ${exceptionDetails.text}`);
    return result.value;
  }
  // Waits up to a time for a condition on the page, evaluated every 20 ms.
  async waitFor(what, seconds, condition) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
      await sleep(20);
    }
  }
  async press(code) {
    if (this.touch) {
      await this.tap([code]);
      return;
    }
    const [key, vk] = kKeys[code];
    const event = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
    await sleep(100);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  }
  // Fingers on the on-screen buttons of these keys at once, then lifted.
  async tap(codes) {
    const points = [];
    for (const [id, code] of codes.entries()) {
      const rect = await this.evaluate(`(() => { const b = document.querySelector('.quorvel-control[data-key="${code}"]');
        if (!b) return null; const r = b.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()`);
      if (!rect) fail(`the page shows no button for ${code}`);
      points.push({ x: rect[0] + rect[2] / 2, y: rect[1] + rect[3] / 2, id });
    }
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await sleep(100);
    const held = await this.evaluate('Array.from(document.querySelectorAll(".quorvel-control[data-down]"), (b) => b.dataset.key).join(" ")');
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    return held;
  }
  canvasRect() {
    return this.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()');
  }
  async screenshot(name, whole = false) {
    const rect = await this.canvasRect();
    if (!whole && (rect[2] !== kWidth || rect[3] !== kHeight)) fail(`the canvas shows at ${rect[2]} x ${rect[3]}, not ${kWidth} x ${kHeight}`);
    const { data } = await this.send('Page.captureScreenshot', whole ? { format: 'png' } : {
      format: 'png', clip: { x: rect[0], y: rect[1], width: kWidth, height: kHeight, scale: 1 },
    });
    const file = path.join(shots, name);
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return readPng(file);
  }
  // The ranking file as the browser keeps it in IndexedDB, as ten scores.
  storedTable() {
    return this.evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('/home/web_user/files');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/home/web_user/files/ranking.dat');
        get.onsuccess = () => {
          const entry = get.result;
          if (!entry || !entry.contents) { resolve(null); return; }
          const bytes = new Uint8Array(entry.contents);
          const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
          const scores = [];
          for (let i = 0; i + 4 <= bytes.length; i += 4) scores.push(view.getInt32(i, true));
          resolve({ size: bytes.length, scores });
        };
        get.onerror = () => reject(get.error);
      };
    })`).then((value) => value);
  }
}

// Starts a browser on the profile, opens the page and waits for its frames.
function setViewport(page, width, height, deviceScaleFactor = 1, mobile = false) {
  // The screen is the page's size, as on a phone or a tablet.
  return page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile, screenWidth: width, screenHeight: height });
}

async function openGame(profile, url, errors, viewport = [kWidth, kHeight], beforeLoad = null) {
  const browser = startBrowser(choice, profile);
  browser.on((message) => {
    const p = message.params;
    if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
      errors.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(' ')}`);
    else if (message.method === 'Runtime.exceptionThrown')
      errors.push(`exception: ${p.exceptionDetails.text} ${p.exceptionDetails.exception?.description ?? ''}`);
    else if (message.method === 'Log.entryAdded' && p.entry.level === 'error')
      errors.push(`log: ${p.entry.text} ${p.entry.url ?? ''}`);
  });
  const page = await openTab(browser, await browser.attachPage(), url, viewport, beforeLoad);
  return { browser, page };
}

// Sets up a page's session and loads the page in it, up to its first frames;
// beforeLoad runs in the page before any of its scripts.
async function openTab(browser, session, url, viewport = [kWidth, kHeight], beforeLoad = null) {
  const page = new CPage(browser, session);
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  await page.send('Page.enable');
  await setViewport(page, ...viewport);
  // A headless page never has the keyboard focus of a window of its own.
  await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  if (beforeLoad) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: beforeLoad });
  await page.send('Page.navigate', { url });
  await page.waitFor('the first frames', 30, () =>
    page.evaluate('typeof Module === "object" && Module.quorvelStats !== undefined && Module.quorvelStats.presents >= 10'));
  await page.evaluate(kProbe);
  return page;
}

// Two tabs of the page open at once each play a match, one after the other:
// the stored table keeps both scores, as the second tab read what the first
// stored before it saved its own.
async function twoTabs(url, errors, hands) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-tabs-'));
  let browser;
  try {
    let first;
    ({ browser, page: first } = await openGame(profile, url, errors));
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const second = await openTab(browser, sessionId, url);
    const scores = [];
    for (const page of [first, second]) {
      // A tab behind another is hidden, and stands still.
      await page.send('Page.bringToFront');
      await page.waitFor('the title', 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
      await playMatch(page, hands);
      // Two matches may well score the same: the table is counted.
      const mine = scores.length + 1;
      const table = await page.waitFor('the match\'s score to be stored', 20, async () => {
        const stored = await page.storedTable();
        return stored && stored.scores.filter((score) => !kDefaults.includes(score)).length >= mine && stored;
      }).catch(async (error) => fail(`${error.message}: the stored table is ${JSON.stringify(await page.storedTable())}`));
      scores.push(table.scores.filter((score) => !kDefaults.includes(score)));
    }
    const stored = (await first.storedTable()).scores;
    console.log(`two tabs played a match each; stored table ${stored.join(' ')}`);
    if (stored.filter((score) => !kDefaults.includes(score)).length !== 2) fail(`the stored table ${stored} does not keep both tabs' scores`);
    await browser.close();
    browser = null;
  } finally {
    if (browser) browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The site's storage refused from the start, or failing once the page has
// read it (as after the site's data is cleared while playing): the game
// plays, a failed store is tried once more, and the page says once, in
// Japanese and in English, that scores cannot be kept.
const kRefused = `Object.defineProperty(window, 'indexedDB', {
  get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); } });`;
const kFailing = `window.quorvelStoreTries = 0;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    const request = open.apply(this, args);
    request.addEventListener('success', () => {
      const db = request.result;
      const transaction = db.transaction.bind(db);
      db.transaction = (stores, mode) => {
        if (window.quorvelBreakStorage && mode === 'readwrite') {
          ++window.quorvelStoreTries;
          throw new DOMException('The database connection is closing.', 'InvalidStateError');
        }
        return transaction(stores, mode);
      };
    });
    return request;
  };`;
async function storageBlocked(url, hands) {
  for (const [name, script] of [['refused', kRefused], ['failing', kFailing]]) await storageFails(url, hands, name, script);
}

async function storageFails(url, hands, name, script) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-blocked-'));
  let browser;
  try {
    let page;
    ({ browser, page } = await openGame(profile, url, [], [kWidth, kHeight], script));
    if (name === 'failing') await page.evaluate('window.quorvelBreakStorage = true');
    await page.waitFor('the title', 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
    await playMatch(page, hands);
    await page.waitFor('the ranking view after the match', 20, () => page.evaluate('quorvelProbe.lit(0, 40, 640, 24) > 50'));
    const notices = await page.evaluate('Array.from(document.querySelectorAll("[role=alert]"), (e) => e.innerText).filter((text) => text)');
    console.log(`storage ${name}: ${notices.length} notice(s): ${JSON.stringify(notices).slice(0, 80)}...`);
    if (name === 'failing') {
      // Each store that failed was tried again before it was given up.
      await page.waitFor('the stores to end', 10, () => page.evaluate('!Module.quorvelFiles.pending'));
      const [stores, tries] = await page.evaluate('[Module.quorvelFiles.stores, window.quorvelStoreTries]');
      console.log(`storage failing: ${stores} stores, ${tries} tries to write`);
      if (stores < 1 || tries < 2 * stores) fail(`${stores} failed stores were tried ${tries} times, not twice each at least`);
    }
    if (notices.length !== 1) fail(`the page shows ${notices.length} notices of the storage, not one`);
    if (!notices[0].includes('スコアを保存できません') || !notices[0].includes('Scores cannot be kept in this browser'))
      fail('the notice does not say in Japanese and in English that scores cannot be kept');
    await browser.close();
    browser = null;
  } finally {
    if (browser) browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Outside the text rows every pixel must equal the native frame's; inside
// them the text must read the same: the same pixels lit.
function compareWithNative(shot, name, rows, goldenName) {
  const golden = readPng(path.join(goldenFolder, goldenName));
  const inRow = (x, y) => rows.some(([rx, ry, rh]) => x >= 2 * rx && y >= 2 * ry && y < 2 * (ry + rh));
  let outside = 0, inside = 0, litDiffer = 0;
  for (let y = 0; y < kHeight; ++y)
    for (let x = 0; x < kWidth; ++x) {
      const a = shot.at(x, y), b = golden.at(x, y);
      if (a === b) continue;
      if (!inRow(x, y)) ++outside;
      else {
        ++inside;
        if ((a !== 0) !== (b !== 0)) ++litDiffer;
      }
    }
  console.log(`${name} against the native ${goldenName}: ${outside} differing pixels outside the text rows, ` +
              `${inside} inside them (${litDiffer} lit in one only)`);
  if (outside !== 0) fail(`${name} differs from the native frame outside the text`);
  if (litDiffer !== 0) fail(`${name}'s text does not read as the native frame's`);
}

// The lit pixels of the ranking table's rows, for two views to be held against each other.
function tableMask(shot) {
  let mask = '';
  for (let i = 0; i < 10; ++i)
    for (let y = 2 * (50 + 14 * i); y < 2 * (50 + 14 * i + 12); ++y)
      for (let x = 40; x < kWidth; ++x) mask += shot.at(x, y) ? '1' : '0';
  return mask;
}

function yellowRows(shot) {
  const rows = [];
  for (let i = 0; i < 10; ++i) {
    let yellow = false;
    for (let y = 2 * (50 + 14 * i); y < 2 * (50 + 14 * i) + 24 && !yellow; ++y)
      for (let x = 0; x < kWidth && !yellow; ++x) yellow = shot.at(x, y) === 0xffff00;
    if (yellow) rows.push(i);
  }
  return rows;
}

// Z on the title, then ten bouts each answered with the hand that beats the
// computer's; the first match of a run also checks the pause without focus.
async function playMatch(page, hands, firstChecks = false) {
  const offTitle = () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) === 0');
  const asking = () => page.evaluate('quorvelProbe.lit(0, 240, 640, 48) > 50');
  const answered = () => page.evaluate('quorvelProbe.lit(0, 240, 640, 48) === 0 && quorvelProbe.count(176, 96, 48, 48, (r, g, b) => r === 0x90) > 100');
  await page.press('KeyZ');
  await page.waitFor('Z to start a match', 10, offTitle);
  const keys = ['KeyZ', 'KeyX', 'KeyC'];
  for (let bout = 1; bout <= 10; ++bout) {
    await page.waitFor(`bout ${bout} to ask for an answer`, 15, asking);
    const seen = await page.evaluate('quorvelProbe.grey(176, 36)');
    const cpu = hands.indexOf(seen);
    if (cpu < 0) {
      await page.screenshot(`bout${bout}-no-hand.png`);
      fail(`bout ${bout} shows none of the three hand pictures as the computer's`);
    }
    if (bout === 1 && firstChecks) {
      await page.screenshot('2-bout1-asking.png');
      // Without the focus the game stands still, its clock too; with it back it goes on.
      await page.evaluate('window.dispatchEvent(new Event("blur"))');
      await sleep(200);
      const still = await page.evaluate('quorvelProbe.digest()');
      await sleep(500);
      if ((await page.evaluate('quorvelProbe.digest()')) !== still) fail('the frames went on without the focus');
      await page.evaluate('window.dispatchEvent(new Event("focus"))');
      await page.waitFor('the frames to go on with the focus', 5, async () => (await page.evaluate('quorvelProbe.digest()')) !== still);
      // Hidden with the focus kept (another tab in front), it stands still too.
      await page.evaluate(`Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'))`);
      await sleep(200);
      const hidden = await page.evaluate('quorvelProbe.digest()');
      await sleep(500);
      if ((await page.evaluate('quorvelProbe.digest()')) !== hidden) fail('the frames went on in a hidden page');
      await page.evaluate(`delete document.hidden; delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'))`);
      await page.waitFor('the frames to go on in the page shown again', 5, async () => (await page.evaluate('quorvelProbe.digest()')) !== hidden);
    }
    // The hand that the computer's beats scores the time left: rock 0 beats scissors 1.
    await page.press(keys[(cpu + 1) % 3]);
    await page.waitFor(`the answer of bout ${bout} to be taken`, 5, answered);
    if (bout === 1 && firstChecks) await page.screenshot('3-bout1-answered.png');
  }
}

// What the player sees when the page cannot start: a data file or the
// program's code that the server does not have, each shown with what to do;
// and the program's code, sent with a type other than its own, fetched once.
async function loadFailures(pageFolder) {
  const cases = [
    ['vandrel.data', 'vandrel.data'],
    ['vandrel.wasm', 'vandrel.wasm'],
  ];
  for (const [missing, named] of cases) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-missing-'));
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-profile-'));
    let browser;
    const { server, port } = await serve(folder);
    try {
      for (const file of ['index.html', 'vandrel.js', 'vandrel.wasm', 'vandrel.data'])
        if (file !== missing) fs.copyFileSync(path.join(pageFolder, file), path.join(folder, file));
      browser = startBrowser(choice, profile);
      const page = new CPage(browser, await browser.attachPage());
      await page.send('Runtime.enable');
      await setViewport(page, kWidth, kHeight);
      await page.send('Page.navigate', { url: `http://127.0.0.1:${port}/index.html` });
      const text = await page.waitFor(`the page to say that ${missing} is missing`, 20, () =>
        page.evaluate(`(() => { const e = document.getElementById('quorvel-error');
          return e && getComputedStyle(e).display !== 'none' ? e.innerText : ''; })()`));
      console.log(`${missing} missing: the page says ${JSON.stringify(text.slice(0, 160))}...`);
      if (!text.includes(named) || !text.includes('reload the page') || !text.includes('再読み込み'))
        fail(`the page's error for a missing ${missing} does not name it and say what to do: ${text}`);
      await browser.close();
      browser = null;
    } finally {
      if (browser) browser.kill();
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-profile-'));
  const { server, port, requested } = await serve(pageFolder, { '.wasm': 'application/octet-stream' });
  let browser;
  try {
    let page;
    ({ browser, page } = await openGame(profile, `http://127.0.0.1:${port}/index.html`, []));
    await page.waitFor('the title', 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
    console.log(`the wasm sent as application/octet-stream: fetched ${requested.get('/vandrel.wasm')} time(s)`);
    if (requested.get('/vandrel.wasm') !== 1) fail(`the wasm was fetched ${requested.get('/vandrel.wasm')} times`);
    await browser.close();
    browser = null;
  } finally {
    if (browser) browser.kill();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The page on a link of 1.6 Mbit/s with 150 ms of latency: its title and
// progress from the start, then its first frame.
async function slowLink(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-slow-'));
  const browser = startBrowser(choice, profile);
  try {
    const page = new CPage(browser, await browser.attachPage());
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8,
    });
    await setViewport(page, kWidth, kHeight);
    await page.send('Page.navigate', { url });
    const loading = await page.waitFor('the loading screen', 5, () => page.evaluate(`(() => {
      const e = document.querySelector('#quorvel-loading .title');
      return e && e.textContent ? [e.textContent, document.querySelector('#quorvel-loading .done').style.width] : null; })()`));
    if (loading[0] !== 'VANDREL') fail(`the loading screen shows "${loading[0]}", not the game's title`);
    await page.waitFor('the progress bar to move', 10, () =>
      page.evaluate('parseFloat(document.querySelector("#quorvel-loading .done").style.width || "0") > 0'));
    const first = await page.waitFor('the first frame on the slow link', 20, () =>
      page.evaluate('typeof Module === "object" && Module.quorvelStats && Module.quorvelStats.presents > 0 && Module.quorvelStats.firstPresent'));
    // The 4 s goal depends on the machine's speed as well as on the link:
    // bench-web holds it; here the page has to get there at all.
    console.log(`on a 1.6 Mbit/s, 150 ms link: the loading screen shows ${loading[0]}, the first frame ${first.toFixed(0)} ms after the navigation`);
    await browser.close();
  } finally {
    browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// A phone of 390 x 844 CSS pixels at 3 device pixels each, by touch only:
// the on-screen buttons beside the picture, which takes the rest of the
// screen; a whole match played by taps, upright and then held sideways; two
// fingers hold two buttons at once; a swipe neither scrolls nor zooms.
async function phone(url, hands) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-phone-'));
  const browser = startBrowser(choice, profile);
  try {
    const page = new CPage(browser, await browser.attachPage());
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await setViewport(page, 390, 844, 3, true);
    await page.send('Page.navigate', { url });
    await page.waitFor('the first frames', 30, () =>
      page.evaluate('typeof Module === "object" && Module.quorvelStats !== undefined && Module.quorvelStats.presents >= 10'));
    await page.evaluate(kProbe);
    page.touch = true;
    for (const [width, height] of [[390, 844], [844, 390]]) {
      await setViewport(page, width, height, 3, true);
      await page.waitFor(`the title on the ${width} x ${height} phone`, 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
      const layout = await page.waitFor(`the layout of ${width} x ${height}`, 5, () => page.evaluate(`(() => {
        const c = Module.canvas.getBoundingClientRect();
        const buttons = Array.from(document.querySelectorAll('.quorvel-control'), (b) => {
          const r = b.getBoundingClientRect(); return { key: b.dataset.key, label: b.textContent, rect: [r.x, r.y, r.width, r.height] }; });
        const bar = document.getElementById('quorvel-controls');
        const b = bar ? bar.getBoundingClientRect() : null;
        // Laid out once the page has taken up its new size.
        const settled = window.innerWidth === ${width} && b && b.right <= ${width} + 0.01 && b.bottom <= ${height} + 0.01;
        return settled || !bar ? { canvas: [c.x, c.y, c.width, c.height], buttons } : null; })()`));
      const [cx, cy, cw, ch] = layout.canvas;
      const keys = layout.buttons.map((b) => b.key).join(' ');
      if (keys !== 'KeyZ KeyX KeyC') fail(`the phone shows buttons for ${keys}, not Z, X and C`);
      if (!layout.buttons[0].label.includes('グー') || !layout.buttons[1].label.includes('チョキ') || !layout.buttons[2].label.includes('パー'))
        fail(`the buttons are not labelled in the game's words: ${layout.buttons.map((b) => b.label)}`);
      for (const { key, rect: [x, y, w, h] } of layout.buttons) {
        if (w < 44 || h < 44) fail(`the ${key} button is ${w} x ${h}, too small for a finger`);
        if (x < cx + cw && cx < x + w && y < cy + ch && cy < y + h) fail(`the ${key} button covers the picture`);
        if (x < 0 || y < 0 || x + w > width + 0.01 || y + h > height + 0.01) fail(`the ${key} button is off the screen`);
      }
      // The picture as large as the room beside the buttons allows: it
      // meets the room's edges one way.
      const room = width > height ? [width - layout.buttons[0].rect[2] - 16, height] : [width, height - layout.buttons[0].rect[3] - 16];
      if (cw < room[0] - 1 && ch < room[1] - 1) fail(`the picture (${cw} x ${ch}) does not fill the room of ${room[0]} x ${room[1]}`);
      console.log(`phone ${width} x ${height}: picture at ${layout.canvas.map((v) => v.toFixed(1))}, buttons ${layout.buttons.map((b) => b.rect.map((v) => v.toFixed(0)).join(',')).join(' / ')}`);
      await playMatch(page, hands);
      await page.waitFor('the ranking view after the match by touch', 20, () =>
        page.evaluate('quorvelProbe.lit(0, 40, 640, 24) > 50 && quorvelProbe.lit(0, 352, 640, 24) > 50 && quorvelProbe.colour(0, 100, 640, 280, 0xFFFF00) > 0'));
      // Z on the ranking goes back to the title.
      await page.press('KeyZ');
      await page.waitFor('the title again by touch', 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
      console.log(`phone ${width} x ${height}: a match of ten bouts played by touch, back to the title`);
    }
    const held = await page.tap(['KeyZ', 'KeyC']);
    if (held !== 'KeyZ KeyC') fail(`two fingers hold "${held}", not Z and C`);
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 200, y: 200 }] });
    for (let y = 180; y >= 20; y -= 40) await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 200, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const moved = await page.evaluate('[window.scrollX, window.scrollY, window.visualViewport ? window.visualViewport.scale : 1]');
    if (JSON.stringify(moved) !== '[0,0,1]') fail(`a swipe moved the page: scroll and scale ${moved}`);
    console.log('phone: two fingers hold Z and C together; a swipe neither scrolls nor zooms');
    await browser.close();
  } finally {
    browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Pages of every shape show the title, whatever the screen's size and way
// up: the canvas whole inside the page, on whole device pixels, a whole
// multiple of its pixels wherever one fills most of the page.
async function everyScreen(url, errors) {
  const cases = [
    // width, height, device pixels per CSS pixel, the canvas expected in device pixels
    [1000, 500, 1, [180, 10, 640, 480]],
    [320, 240, 1, [0, 0, 320, 240]],
    [660, 514, 1, [10, 17, 640, 480]],
    [1920, 1080, 1, [320, 60, 1280, 960]],
    [900, 700, 1.5, [35, 45, 1280, 960]],
  ];
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-screens-'));
  let browser;
  try {
    let page;
    const check = async (width, height, ratio, expected) => {
      const what = `the title in a ${width} x ${height} page at ${ratio}`;
      await page.waitFor(what, 10, () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100'));
      // Layout keeps sixty-fourths of a CSS pixel: a device pixel's edge is
      // what lies within one of them.
      const inDevice = () => page.canvasRect().then((rect) => rect.map((v) =>
        (Math.abs(v * ratio - Math.round(v * ratio)) * 64 < ratio ? Math.round(v * ratio) : v * ratio)));
      await page.waitFor(`${what} to fit`, 5, async () => JSON.stringify(await inDevice()) === JSON.stringify(expected))
        .catch(async (error) => fail(`${error.message}: the canvas is at ${await inDevice()}, not ${expected}`));
      console.log(`${what}: the title drawn, the canvas at ${expected.join(', ')} device pixels`);
    };
    for (const [width, height, ratio, expected] of cases) {
      if (!browser) ({ browser, page } = await openGame(profile, url, errors, [width, height, ratio]));
      else {
        await setViewport(page, width, height, ratio);
        await page.send('Page.navigate', { url });
        await page.waitFor('the first frames', 30, () =>
          page.evaluate('typeof Module === "object" && Module.quorvelStats !== undefined && Module.quorvelStats.presents >= 10'));
        await page.evaluate(kProbe);
      }
      await check(width, height, ratio, expected);
    }
    // Turned the other way up and back, the page follows.
    await setViewport(page, 500, 1000);
    await check(500, 1000, 1, [0, 312, 500, 375]);
    await setViewport(page, 1000, 500);
    await check(1000, 500, 1, [180, 10, 640, 480]);
    await browser.close();
    browser = null;
  } finally {
    if (browser) browser.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  fs.rmSync(shots, { recursive: true, force: true });
  fs.mkdirSync(shots, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vandrel-profile-'));
  const { server, port } = await serve(pageFolder);
  const url = `http://127.0.0.1:${port}/index.html`;
  const errors = [];
  const hands = handPictures();
  let browser;
  try {
    // The folder holds what is deployed and nothing else.
    const deployed = ['index.html', 'vandrel.js', 'vandrel.wasm', 'vandrel.data'];
    const allowed = new Set(['IPAGothic-LICENSE.txt', ...deployed.flatMap((file) => [file, `${file}.br`, `${file}.gz`])]);
    const listed = fs.readdirSync(pageFolder);
    const extra = listed.filter((file) => !allowed.has(file));
    if (extra.length || listed.length !== allowed.size) fail(`the page's folder holds ${listed.join(' ')}, not just what is deployed`);
    console.log(`the page's folder: ${listed.length} files, all deployed`);
    // What a browser downloads, compressed as a server hands it out.
    for (const suffix of ['.br', '.gz']) {
      const bytes = deployed.reduce((sum, file) => sum + fs.statSync(path.join(pageFolder, file + suffix)).size, 0);
      console.log(`the download with the ${suffix} copies: ${bytes} bytes`);
      if (bytes > 600 * 1000) fail(`the page's download is ${bytes} bytes with its ${suffix} copies, over 600 KB`);
    }
    // These drive the page through DevTools calls that WebDriver BiDi has no
    // counterpart of (network conditions, touches, device metrics, targets).
    if (choice.kind === 'chromium') {
      await slowLink(url);
      await phone(url, hands);
      await loadFailures(pageFolder);
      await everyScreen(url, errors);
      await twoTabs(url, errors, hands);
      await storageBlocked(url, hands);
    } else {
      console.log(`skipped in ${choice.label}: the slow link, the phone, the load failures, every screen, two tabs and blocked storage, which need DevTools calls`);
    }
    let page;
    ({ browser, page } = await openGame(profile, url, errors));
    const title = await page.evaluate('document.title');
    if (title !== 'VANDREL') fail(`the page's title is "${title}", not the window's VANDREL`);
    // The window's icon (the game's MAIN icon) is the page's.
    const icon = await page.evaluate(`new Promise((resolve) => {
      const link = document.querySelector('link[rel~="icon"]');
      if (!link || !link.href.startsWith('data:image/png')) { resolve(null); return; }
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const d = context.getImageData(0, 0, image.width, image.height).data;
        let opaque = 0;
        for (let i = 3; i < d.length; i += 4) if (d[i] === 255) ++opaque;
        resolve({ width: image.width, height: image.height, opaque });
      };
      image.onerror = () => resolve(null);
      image.src = link.href;
    })`);
    if (!icon || icon.width !== icon.height || icon.width < 16 || icon.opaque < icon.width)
      fail(`the page's icon is not the window's: ${JSON.stringify(icon)}`);
    console.log(`the page's icon: the window's, ${icon.width} x ${icon.height}, ${icon.opaque} opaque pixels`);
    const first = await page.evaluate('Module.quorvelStats.firstPresent');
    console.log(`first frame ${first.toFixed(0)} ms after the page's start`);

    const onTitle = () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) > 100');
    const offTitle = () => page.evaluate('quorvelProbe.colour(0, 0, 640, 480, 0xC8C8FF) === 0');
    const rankingShown = () => page.evaluate('quorvelProbe.lit(0, 40, 640, 24) > 50 && quorvelProbe.lit(0, 352, 640, 24) > 50');

    await page.waitFor('the title', 10, onTitle);
    const titleShot = await page.screenshot('1-title.png');
    compareWithNative(titleShot, '1-title.png', kTitleRows, 'title.png');

    // A page of another shape shows the whole canvas, as large as a whole
    // multiple of its pixels allows and centred on whole pixels.
    await setViewport(page, 1300, 1000);
    await page.waitFor('the canvas to fit 1300 x 1000', 5, async () =>
      JSON.stringify(await page.canvasRect()) === JSON.stringify([10, 20, 1280, 960]));
    const wide = await page.screenshot('1-title-1300x1000.png', true);
    let scaledOff = 0;
    for (let y = 20; y < 980; ++y)
      for (let x = 10; x < 1290; ++x)
        if (wide.at(x, y) !== titleShot.at((x - 10) >> 1, (y - 20) >> 1)) ++scaledOff;
    let border = 0;
    for (let y = 0; y < 1000; ++y)
      for (const x of [0, 9, 1290, 1299]) if (wide.at(x, y) !== 0) ++border;
    console.log(`the title in a 1300 x 1000 page: canvas at 10, 20, 1280 x 960; ${scaledOff} pixels off the doubling, ${border} lit beside it`);
    if (scaledOff !== 0 || border !== 0) fail('the title is not the canvas doubled whole into the page');
    await setViewport(page, kWidth, kHeight);
    await page.waitFor('the canvas back at 640 x 480', 5, async () =>
      JSON.stringify(await page.canvasRect()) === JSON.stringify([0, 0, kWidth, kHeight]));

    // The arrows and the space bar go to the game, not to scrolling the page.
    await page.evaluate(`window.quorvelPrevented = [];
      window.addEventListener('keydown', (e) => quorvelPrevented.push(e.code + ':' + e.defaultPrevented));`);
    for (const [code, key, vk] of [['ArrowDown', 'ArrowDown', 40], ['Space', ' ', 32], ['PageDown', 'PageDown', 34]]) {
      const event = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
      await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
    }
    const prevented = await page.evaluate('quorvelPrevented.join(" ")');
    if (prevented !== 'ArrowDown:true Space:true PageDown:true') fail(`the page's own use of keys was not prevented: ${prevented}`);

    await playMatch(page, hands, true);
    await page.waitFor('the ranking view after the match', 20, async () => (await rankingShown()) && (await page.evaluate('quorvelProbe.colour(0, 100, 640, 280, 0xFFFF00) > 0')));
    const afterMatch = await page.screenshot('4-ranking-after-match.png');
    await page.waitFor('the ranking file to be stored', 10, () => page.evaluate('Module.quorvelFiles.stores > 0 && !Module.quorvelFiles.pending'));
    const stored = await page.storedTable();
    if (!stored || stored.size !== 40) fail(`the stored ranking file is ${JSON.stringify(stored)}, not 40 bytes`);
    const score = stored.scores.find((s) => !kDefaults.includes(s));
    const rank = stored.scores.indexOf(score);
    const expected = kDefaults.slice();
    expected.splice(rank, 0, score);
    expected.pop();
    if (score === undefined || JSON.stringify(stored.scores) !== JSON.stringify(expected))
      fail(`the stored table ${stored.scores} is not the defaults with one new score`);
    // Ten bouts won score the time left in each, at most 179 frames; answered
    // within a second or so each, they rank above the lowest default.
    if (score <= 300 || score > 10 * 179) fail(`the new score ${score} is not what ten quick winning answers make`);
    const highlighted = yellowRows(afterMatch);
    if (JSON.stringify(highlighted) !== JSON.stringify([rank])) fail(`rows ${highlighted} are highlighted, not the new score's row ${rank}`);
    console.log(`the match scored ${score}, ranked ${rank + 1}; stored table ${stored.scores.join(' ')}`);
    await browser.close();

    // The same profile in a new browser: X on the title shows the stored table.
    ({ browser, page } = await openGame(profile, url, errors));
    await page.waitFor('the title after the restart', 10, onTitle);
    await page.press('KeyX');
    await page.waitFor('X to open the ranking view', 10, async () => (await offTitle()) && (await rankingShown()));
    const afterRestart = await page.screenshot('5-ranking-after-restart.png');
    if (yellowRows(afterRestart).length !== 0) fail('the ranking view opened from the title highlights a row');
    if (tableMask(afterRestart) !== tableMask(afterMatch)) fail('the ranking view after the restart does not show the table the match left');
    if (tableMask(afterRestart) === tableMask(readPng(path.join(goldenFolder, 'ranking-default.png'))))
      fail('the ranking view after the restart shows the default table');
    const again = await page.storedTable();
    if (JSON.stringify(again) !== JSON.stringify(stored)) fail(`the stored table changed to ${JSON.stringify(again)}`);
    // Tab moves the focus on, out of the page, as in any page.
    await page.evaluate(`window.quorvelTab = [];
      window.addEventListener('keydown', (e) => quorvelTab.push(e.code + ':' + e.defaultPrevented));`);
    await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code: 'Tab', key: 'Tab', windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'Tab', key: 'Tab', windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9 });
    const tab = await page.evaluate('quorvelTab.join(" ")');
    if (tab !== 'Tab:false') fail(`Tab was kept from the page: ${tab}`);
    await browser.close();
    browser = null;

    if (errors.length) fail(`the page's console has errors:\n  ${errors.join('\n  ')}`);
    console.log(`vandrel in ${choice.label}: the native title, a match of ten bouts ranked and stored, the table after a restart, no console errors`);
  } finally {
    if (browser) browser.kill();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
