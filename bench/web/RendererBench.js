// The game's page beside a plain emscripten program showing the same frame,
// each in a headless Chromium of its own at the same time: frames presented
// a second, the CPU time of each browser's page (renderer) processes and of
// its GPU process, and when the first frame showed; on the game's title, which
// stands still, and then in a match, whose clock changes rows every frame.
// In Firefox the page's processes are its content ("tab") processes, and
// what stands for the GPU process is the parent, where the pictures are put
// together when there is no GPU process.
//   node RendererBench.js <page folder> [seconds a round] [rounds] [chromium|firefox]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../tests/web/Browser');
const { chooseBrowser, startBrowser } = require('../../tests/web/BrowserChoice');

const [pageFolder, secondsArg = '10', roundsArg = '3', browserArgument] = process.argv.slice(2);
const choice = chooseBrowser(browserArgument);
const seconds = Number(secondsArg);
const rounds = Number(roundsArg);
const kTicks = 100;  // clock ticks a second of /proc/<pid>/stat on Linux
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The processes of a browser's group by their kind, with their CPU ticks so far.
function ticksByKind(group) {
  const ticks = { renderer: 0, gpu: 0 };
  let parent = 0, gpuProcess = false;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat, command;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      command = fs.readFileSync(`/proc/${name}/cmdline`, 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) !== group) continue;  // field 5, the process group
    const used = Number(fields[11]) + Number(fields[12]);  // utime and stime
    if (choice.kind === 'firefox') {
      const words = command.split(/[\0 ]/).filter((word) => word);
      const kind = words.includes('-contentproc') ? words[words.length - 1] : 'parent';
      if (kind === 'tab') ticks.renderer += used;
      else if (kind === 'gpu') { ticks.gpu += used; gpuProcess = true; }
      else if (kind === 'parent' && Number(name) === group) parent += used;
    } else if (command.includes('--type=renderer')) ticks.renderer += used;
    else if (command.includes('--type=gpu-process')) ticks.gpu += used;
  }
  if (choice.kind === 'firefox' && !gpuProcess) ticks.gpu = parent;
  return ticks;
}

async function open(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'renderer-bench-'));
  const browser = startBrowser(choice, profile);
  const session = await browser.attachPage();
  const evaluate = async (expression) =>
    (await browser.send('Runtime.evaluate', { expression, returnByValue: true }, session)).result.value;
  await browser.send('Emulation.setDeviceMetricsOverride', { width: 640, height: 480, deviceScaleFactor: 1, mobile: false }, session);
  await browser.send('Emulation.setFocusEmulationEnabled', { enabled: true }, session);
  await browser.send('Page.navigate', { url }, session);
  const end = Date.now() + 30000;
  while (!(await evaluate('typeof Module === "object" && !!Module.quorvelStats && Module.quorvelStats.presents > 30'))) {
    if (Date.now() > end) throw new Error(`${url} shows no frames`);
    await sleep(50);
  }
  const press = async (code, key, vk) => {
    const event = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event }, session);
    await sleep(100);
    await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event }, session);
  };
  return { browser, profile, evaluate, press };
}

// One round: frames a second and CPU of each page over the same seconds.
async function round(pages, seconds) {
  for (const page of pages) {
    page.start = { ticks: ticksByKind(page.browser.process.pid), presents: await page.evaluate('Module.quorvelStats.presents'), at: process.hrtime.bigint() };
  }
  await sleep(seconds * 1000);
  const results = [];
  for (const page of pages) {
    const ticks = ticksByKind(page.browser.process.pid);
    const presents = await page.evaluate('Module.quorvelStats.presents');
    const elapsed = Number(process.hrtime.bigint() - page.start.at) / 1e9;
    results.push({
      fps: (presents - page.start.presents) / elapsed,
      renderer: (ticks.renderer - page.start.ticks.renderer) / kTicks / elapsed * 100,
      gpu: (ticks.gpu - page.start.ticks.gpu) / kTicks / elapsed * 100,
    });
  }
  return results;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The medians of rounds taken one after the other.
async function measure(pages, seconds, rounds, what) {
  const taken = [];
  for (let i = 0; i < rounds; ++i) taken.push(await round(pages, seconds));
  console.log(`side by side, medians of ${rounds} rounds of ${seconds} s, 640 x 480, headless ${choice.label}: ${what}`);
  pages.forEach((page, p) => {
    const fps = median(taken.map((r) => r[p].fps));
    const renderer = median(taken.map((r) => r[p].renderer));
    const gpu = median(taken.map((r) => r[p].gpu));
    page.renderer = renderer;
    console.log(`  ${page.name.padEnd(26)} ${fps.toFixed(2)} frames/s, renderer ${renderer.toFixed(1)} % of a core, ` +
                `${choice.kind === 'firefox' ? 'parent' : 'GPU'} process ${gpu.toFixed(1)} %`);
  });
  const ratios = taken.map((r) => r[0].renderer / r[1].renderer);
  console.log(`  renderer CPU, the game against the plain program: ${median(ratios).toFixed(2)} x ` +
              `(rounds: ${ratios.map((x) => x.toFixed(2)).join(', ')})`);
}

async function main() {
  const { server, port } = await serve(pageFolder);
  const pages = [
    { name: 'vandrel (web backend)', url: `http://127.0.0.1:${port}/vandrel.html` },
    { name: 'plain emscripten program', url: `http://127.0.0.1:${port}/plain-frame.html` },
  ];
  try {
    for (const page of pages) Object.assign(page, await open(page.url));
    await sleep(1000);
    for (const page of pages) {
      const first = await page.evaluate('Module.quorvelStats.firstPresent');
      console.log(`${page.name}: first frame ${first.toFixed(0)} ms after the page's start`);
    }
    await measure(pages, seconds, rounds, 'the title');
    // The match's opening and its first bouts, left to run out of time.
    await pages[0].press('KeyZ', 'z', 90);
    await sleep(500);
    await measure(pages, seconds, rounds, 'a match (the game), the title (the plain program)');
  } finally {
    for (const page of pages) {
      if (page.browser) await page.browser.close();
      if (page.profile) fs.rmSync(page.profile, { recursive: true, force: true });
    }
    server.close();
  }
}

main().catch((error) => {
  console.error(`renderer bench: ${error.message}`);
  process.exit(1);
});
