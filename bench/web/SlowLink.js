// The first frame of the game's page beside the plain emscripten program,
// each loaded afresh in headless Chromium on a link of 1.6 Mbit/s with
// 150 ms of latency (DevTools network emulation) and on this machine's own
// loopback: milliseconds from the navigation to the first frame, the median
// of some rounds, and on the loopback the bytes downloaded. The game's page is
// served as make web leaves it, with its brotli copies.
//   node SlowLink.js <deployed folder> <test pages folder> [rounds] [chromium]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, CBrowser } = require('../../tests/web/Browser');

const [deployed, pages, roundsArg = '3', chromium = '/usr/lib/chromium/chromium'] = process.argv.slice(2);
const rounds = Number(roundsArg);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function firstFrame(url, slow) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slow-link-'));
  const browser = new CBrowser(chromium, profile);
  let bytes = 0;
  browser.on((message) => {
    if (message.method === 'Network.loadingFinished') bytes += message.params.encodedDataLength;
  });
  try {
    const session = await browser.attachPage();
    const send = (method, params = {}) => browser.send(method, params, session);
    await send('Runtime.enable');
    await send('Network.enable');
    await send('Network.setCacheDisabled', { cacheDisabled: true });
    if (slow) await send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await send('Emulation.setDeviceMetricsOverride', { width: 640, height: 480, deviceScaleFactor: 1, mobile: false });
    await send('Page.navigate', { url });
    const end = Date.now() + 60000;
    for (;;) {
      const { result } = await send('Runtime.evaluate', {
        expression: `(() => { const s = typeof Module === 'object' && (Module.quorvelStats || Module.plainStats);
          return s && s.presents > 0 ? (s.firstPresent ?? s.first) : null; })()`, returnByValue: true });
      if (result.value !== null && result.value !== undefined) return { ms: result.value, bytes };
      if (Date.now() > end) throw new Error(`no first frame from ${url} within 60 s`);
      await sleep(20);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  const game = await serve(deployed);
  const plain = await serve(pages);
  try {
    const programs = [
      ['vandrel (make web)', `http://127.0.0.1:${game.port}/index.html`],
      ['plain emscripten program', `http://127.0.0.1:${plain.port}/plain-frame.html`],
    ];
    for (const slow of [true, false]) {
      for (const [name, url] of programs) {
        const runs = [];
        for (let i = 0; i < rounds; ++i) runs.push(await firstFrame(url, slow));
        runs.sort((a, b) => a.ms - b.ms);
        const median = runs[Math.floor(runs.length / 2)];
        console.log(`${slow ? '1.6 Mbit/s, 150 ms' : 'loopback          '}  ${name.padEnd(26)} first frame ${median.ms.toFixed(0).padStart(5)} ms ` +
                    `(runs ${runs.map((r) => r.ms.toFixed(0)).join(', ')})` + (slow ? '' : `, ${median.bytes} bytes downloaded`));
      }
    }
  } finally {
    game.server.close();
    plain.server.close();
  }
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});
