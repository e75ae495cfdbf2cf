// The web backend's mouse, touches and typing, through the mouse paint and
// name entry examples as pages in headless Chromium: the browser's own mouse
// events, a touch, the wheel, keys and text typed into the page (as an input
// method hands it over) reach the program as the headless scripts of
// tests/input/scripts do, and the canvas comes to show the picture those
// scripts made (tests/input/golden); no error in the console.
//   node PointerWeb.js <page folder> <golden folder> [chromium]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, CBrowser } = require('./Browser');
const { readPng } = require('./Png');

const [pageFolder, goldenFolder, chromium = '/usr/lib/chromium/chromium'] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function fail(why) { throw new Error(why); }
const kWidth = 640;
const kHeight = 480;

async function openPage(browser, port, name, errors) {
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
      if (Date.now() > end) fail(`${name}: timed out after ${seconds} s waiting for ${what}`);
      await sleep(50);
    }
  };
  await send('Runtime.enable');
  await send('Log.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: kWidth, height: kHeight, deviceScaleFactor: 1, mobile: false });
  await send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await send('Page.navigate', { url: `http://127.0.0.1:${port}/${name}.html` });
  await waitFor('the first frames', 30, () =>
    evaluate('typeof Module === "object" && !!Module.quorvelStats && Module.quorvelStats.presents > 10'));
  const rect = await evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()');
  if (rect[2] !== kWidth || rect[3] !== kHeight) fail(`${name}: the canvas shows at ${rect[2]} x ${rect[3]}`);
  // A point of the canvas's own pixels, in the page's.
  const at = (x, y) => ({ x: rect[0] + x + 0.5, y: rect[1] + y + 0.5 });
  const mouse = async (type, x, y, extra = {}) => {
    await send('Input.dispatchMouseEvent', { type, ...at(x, y), ...extra });
    await sleep(120);
  };
  const canvasPixels = () => evaluate(`Array.from(Module.canvas.getContext('2d').getImageData(0, 0, ${kWidth}, ${kHeight}).data)`);
  // Waits until the canvas is the golden picture; says how far it is if it never comes.
  const expectPicture = async (goldenName) => {
    const golden = readPng(path.join(goldenFolder, goldenName));
    let differing = -1;
    const end = Date.now() + 10000;
    while (Date.now() < end) {
      const data = await canvasPixels();
      differing = 0;
      for (let y = 0; y < kHeight; ++y)
        for (let x = 0; x < kWidth; ++x) {
          const i = 4 * (y * kWidth + x);
          if (((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]) !== golden.at(x, y)) ++differing;
        }
      if (differing === 0) return;
      await sleep(200);
    }
    fail(`${name}: the canvas differs from ${goldenName} in ${differing} pixels`);
  };
  return { send, evaluate, mouse, expectPicture, errors };
}

async function main() {
  const { server, port } = await serve(pageFolder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pointer-web-'));
  const errors = [];
  const browser = new CBrowser(chromium, profile);
  browser.on((message) => {
    const p = message.params;
    if (message.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
      errors.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(' ')}`);
    else if (message.method === 'Runtime.exceptionThrown')
      errors.push(`exception: ${p.exceptionDetails.text} ${p.exceptionDetails.exception?.description ?? ''}`);
  });
  try {
    // The mouse paint: a stroke, a right click, two notches up, and a touch
    // where the headless script clicks.
    const paint = await openPage(browser, port, 'web-mouse-paint', errors);
    await paint.mouse('mouseMoved', 200, 200);
    await paint.mouse('mousePressed', 200, 200, { button: 'left', buttons: 1, clickCount: 1 });
    await paint.mouse('mouseMoved', 400, 200, { button: 'left', buttons: 1 });
    await paint.mouse('mouseReleased', 400, 200, { button: 'left', buttons: 0, clickCount: 1 });
    await paint.mouse('mousePressed', 400, 200, { button: 'right', buttons: 2, clickCount: 1 });
    await paint.mouse('mouseReleased', 400, 200, { button: 'right', buttons: 0, clickCount: 1 });
    await paint.mouse('mouseWheel', 400, 200, { deltaX: 0, deltaY: -100 });
    await paint.mouse('mouseWheel', 400, 200, { deltaX: 0, deltaY: -100 });
    const touch = { x: 0, y: 0 };
    const rect = await paint.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.x, r.y]; })()');
    touch.x = rect[0] + 320.5;
    touch.y = rect[1] + 360.5;
    await paint.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [touch] });
    await sleep(120);
    await paint.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(120);
    await paint.expectPicture('mouse_paint_moved.png');
    const cursor = await paint.evaluate('Module.canvas.style.cursor');
    if (cursor !== 'none') fail(`the mouse paint hides the pointer, but the canvas's cursor is '${cursor}'`);
    console.log('web mouse paint: the stroke, the colour, the wheel and the touch as the headless script made them');

    // The name entry: text typed as an input method commits it, Backspace,
    // a space and accented Latin typed key by key, then Enter.
    const entry = await openPage(browser, port, 'web-name-entry', errors);
    const key = async (code, text) => {
      const event = { code, key: text || code, text, unmodifiedText: text, windowsVirtualKeyCode: text ? text.toUpperCase().charCodeAt(0) : code === 'Backspace' ? 8 : 13 };
      await entry.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...event });
      await sleep(100);
      await entry.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
      await sleep(120);
    };
    // A click on the canvas gives the page's text field the keyboard.
    await entry.mouse('mousePressed', 10, 10, { button: 'left', buttons: 1, clickCount: 1 });
    await entry.mouse('mouseReleased', 10, 10, { button: 'left', buttons: 0, clickCount: 1 });
    await entry.send('Input.insertText', { text: '山' });
    await sleep(120);
    await entry.send('Input.insertText', { text: '田' });
    await sleep(120);
    await key('Backspace');
    await key('Space', ' ');
    await key('KeyZ', 'Z');
    await key('KeyO', 'o');
    await entry.send('Input.insertText', { text: 'ë' });
    await sleep(120);
    await key('Enter');
    await entry.expectPicture('name_entry_typed.png');
    console.log('web name entry: kanji, Backspace, a space, accented Latin and Enter as the headless script made them');
    if (errors.length) fail(`the console had errors:\n${errors.join('\n')}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
