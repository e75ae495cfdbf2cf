// The rotating sprites example as a page in headless Chromium, held at frame
// 60 ("still 60" on its command line): the canvas must equal the native
// headless build's golden frame 60 pixel for pixel, and the console must have
// no error. The canvas is kept in <shots>.
//   node RotatingSpritesWeb.js <page folder> <golden folder> <shots> [chromium|firefox]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./Browser');
const { chooseBrowser, startBrowser } = require('./BrowserChoice');
const { readPng } = require('./Png');

const [pageFolder, goldenFolder, shots, browserArgument] = process.argv.slice(2);
const choice = chooseBrowser(browserArgument);
const kGolden = 'rotating_sprites_32_60.png';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
function fail(why) { throw new Error(why); }

// The page's own script makes Module; its command line is given to it as it is made.
const kArguments = `(() => {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(value) { value.arguments = ['still', '60']; module = value; },
  });
})();`;

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const { server, port } = await serve(pageFolder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotating-sprites-'));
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
    await send('Runtime.enable');
    await send('Log.enable');
    await send('Page.enable');
    await send('Emulation.setDeviceMetricsOverride', { width: 640, height: 480, deviceScaleFactor: 1, mobile: false });
    await send('Page.addScriptToEvaluateOnNewDocument', { source: kArguments });
    await send('Page.navigate', { url: `http://127.0.0.1:${port}/rotating-sprites.html` });
    const end = Date.now() + 30000;
    while (!(await evaluate('typeof Module === "object" && !!Module.quorvelStats && Module.quorvelStats.presents >= 10'))) {
      if (Date.now() > end) fail('timed out after 30 s waiting for the first frames');
      await sleep(20);
    }
    const size = await evaluate('[Module.canvas.width, Module.canvas.height]');
    if (size[0] !== 640 || size[1] !== 480) fail(`the canvas is ${size[0]} x ${size[1]}, not 640 x 480`);
    const url = await evaluate('Module.canvas.toDataURL("image/png")');
    const file = path.join(shots, 'rotating-sprites-60.png');
    fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
    const shot = readPng(file);
    const golden = readPng(path.join(goldenFolder, kGolden));
    let differing = 0;
    for (let y = 0; y < 480; ++y)
      for (let x = 0; x < 640; ++x)
        if (shot.at(x, y) !== golden.at(x, y)) ++differing;
    console.log(`rotating sprites in the browser against the native ${kGolden}: ${differing} differing pixels`);
    if (differing !== 0) fail(`the page's frame differs from the native one (kept in ${file})`);
    if (errors.length !== 0) fail(`the console has errors:\n${errors.join('\n')}`);
    console.log(`rotating sprites in ${choice.label}: the native frame, no error in the console`);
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
