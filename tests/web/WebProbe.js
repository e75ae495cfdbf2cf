// The web backend's sound and gamepads, through the probe page (WebProbe.cpp)
// in headless Chromium: the page's sound waits for the first key, then plays
// the program's tone through an AudioWorklet, and through the
// ScriptProcessorNode on the page made to lack AudioWorklet or to fail to
// load its processor; a gamepad that the page reports (a stand-in for the
// browser's own, set up before the page starts) is the program's joystick,
// its button and its stick seen in the frames; no error in the console.
//   node WebProbe.js <page folder> [chromium|firefox]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./Browser');
const { chooseBrowser, startBrowser } = require('./BrowserChoice');

const [pageFolder, browserArgument] = process.argv.slice(2);
const choice = chooseBrowser(browserArgument);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function fail(why) { throw new Error(why); }

// A gamepad of the standard layout, which the test moves through window.testPad.
const kPad = `(() => {
  const buttons = [];
  for (let i = 0; i < 17; ++i) buttons.push({ pressed: false, touched: false, value: 0 });
  window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                     timestamp: 1, axes: [0, 0, 0, 0], buttons, vibrationActuator: null };
  navigator.getGamepads = () => [window.testPad];
})();`;

async function main() {
  const { server, port } = await serve(pageFolder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'web-probe-'));
  const errors = [];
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
  try {
    const session = await browser.attachPage();
    const send = (method, params = {}) => browser.send(method, params, session);
    const evaluate = async (expression) => {
      const { result, exceptionDetails } = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (exceptionDetails) fail(`the page could not evaluate ${expression}: ${exceptionDetails.text}`);
      return result.value;
    };
    const waitFor = async (what, seconds, condition) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const value = await condition();
        if (value) return value;
        if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
        await sleep(20);
      }
    };
    await send('Runtime.enable');
    await send('Log.enable');
    await send('Page.enable');
    await send('Emulation.setDeviceMetricsOverride', { width: 640, height: 480, deviceScaleFactor: 1, mobile: false });
    await send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await send('Page.addScriptToEvaluateOnNewDocument', { source: kPad });
    await send('Page.navigate', { url: `http://127.0.0.1:${port}/web-probe.html` });
    await waitFor('the probe\'s frames', 30, () =>
      evaluate('typeof Module === "object" && !!Module.quorvelStats && Module.quorvelStats.presents > 10'));
    const colour = () => evaluate(`(() => {
      const d = Module.canvas.getContext('2d').getImageData(320, 240, 1, 1).data;
      return (d[0] << 16) | (d[1] << 8) | d[2];
    })()`);

    // Sound: opened by the program, held until the first key, then the tone
    // through the feed the page chose. Returns the tone's level and the
    // blocks the worklet had nothing for, or null where the browser cannot play.
    const sound = async (expectedPath) => {
      await waitFor('the program to open the sound', 10, () => evaluate('!!Module.quorvelAudio'));
      const before = await evaluate('Module.quorvelAudio.context.state');
      if (before !== 'suspended') fail(`the sound is ${before} before any key or click`);
      const path = await evaluate('Module.quorvelAudio.path');
      if (path !== expectedPath) fail(`the sound plays through the ${path} feed, not the ${expectedPath} one`);
      const key = { code: 'KeyA', key: 'a', windowsVirtualKeyCode: 65, nativeVirtualKeyCode: 65 };
      await send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
      await send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
      // A headless Firefox without a sound server to play to never runs an
      // AudioContext, gesture or not; the key must still count as the page's gesture.
      if (browser.hasSound === false) {
        if (!(await evaluate('navigator.userActivation.hasBeenActive'))) fail('the key did not count as a gesture of the page');
        return null;
      }
      await waitFor('the sound to start with the key', 5, async () => (await evaluate('Module.quorvelAudio.context.state')) === 'running');
      await evaluate(`new Promise((resolve) => {
        const audio = Module.quorvelAudio;
        const analyser = audio.context.createAnalyser();
        analyser.fftSize = 2048;
        audio.node.connect(analyser);
        window.testAnalyser = analyser;
        setTimeout(resolve, 300);
      })`);
      const level = await waitFor('the tone', 5, async () => {
        const rms = await evaluate(`(() => {
          const samples = new Float32Array(testAnalyser.fftSize);
          testAnalyser.getFloatTimeDomainData(samples);
          let sum = 0;
          for (const s of samples) sum += s * s;
          return Math.sqrt(sum / samples.length);
        })()`);
        return rms > 0.1 ? rms : 0;
      });
      // 12000 of 32768 as a sine: an RMS of 0.26, less where a play restarts.
      if (level > 0.4) fail(`the tone plays at an RMS of ${level}, louder than the program made it`);
      return { level, starved: await evaluate('Module.quorvelAudio.starved') };
    };
    const heard = await sound('worklet');
    const playable = heard !== null;
    if (!playable)
      console.log(`SKIP in ${choice.label}: the sound running after the key and its tone (without PulseAudio a headless Firefox has no sound device and never runs an AudioContext)`);
    else
      console.log(`sound: through the worklet, suspended until the first key, then running; the tone's RMS ${heard.level.toFixed(3)}, ${heard.starved} blocks of 128 frames without samples`);

    // The gamepad: button 0, then the stick to the right, then at rest.
    if ((await colour()) !== 0) fail('the probe shows a colour with the gamepad at rest');
    await evaluate('testPad.buttons[0] = { pressed: true, touched: true, value: 1 }; testPad.timestamp++');
    await waitFor('button 0 to be seen down', 5, async () => (await colour()) === 0x00ff00);
    await evaluate('testPad.buttons[0] = { pressed: false, touched: false, value: 0 }; testPad.axes[0] = 1; testPad.timestamp++');
    await waitFor('the stick to be seen right', 5, async () => (await colour()) === 0x0000ff);
    await evaluate('testPad.axes[0] = 0; testPad.timestamp++');
    await waitFor('the gamepad at rest again', 5, async () => (await colour()) === 0);
    console.log('gamepad: button 0 and the stick to the right seen by the program as its joystick');

    // The same page where the browser has no AudioWorklet, or where the
    // processor does not load, plays through the ScriptProcessorNode.
    const fallbacks = [
      { query: 'no-worklet', what: 'without AudioWorklet', source: 'delete window.AudioWorkletNode; delete window.AudioWorklet;' },
      { query: 'refused', what: 'with the processor refused',
        source: 'AudioWorklet.prototype.addModule = () => Promise.reject(new DOMException("refused", "AbortError"));' },
    ];
    for (const { query, source } of fallbacks)
      await send('Page.addScriptToEvaluateOnNewDocument', { source: `if (location.search === '?${query}') { ${source} }` });
    for (const { query, what } of fallbacks) {
      await send('Page.navigate', { url: `http://127.0.0.1:${port}/web-probe.html?${query}` });
      await waitFor(`the probe's frames ${what}`, 30, () =>
        evaluate(`location.search === '?${query}' && typeof Module === "object" && !!Module.quorvelStats && Module.quorvelStats.presents > 10`));
      const fallback = await sound('script');
      if (fallback) console.log(`sound ${what}: through the ScriptProcessorNode; the tone's RMS ${fallback.level.toFixed(3)}`);
    }

    if (errors.length) fail(`the page's console has errors:\n  ${errors.join('\n  ')}`);
    console.log(`web probe in ${choice.label}: ${playable ? 'sound after the first key through the worklet and without it' : 'the sound held until a key'}, a gamepad as the joystick, no console errors`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
