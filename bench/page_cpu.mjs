// Measures the page's processor time in Chromium while the figure animates at its default
// pace, beside its floors: every process of the browser (the browser, its renderer, its GPU
// process and the rest), over SECONDS after a second for start-up, in % of one core.
// Prints three figures: the page; the floor page (page_floor.html) making the same puts at
// the same times with the same canvas call and nothing else; and the floor page running
// animation frames that do nothing, what the browser itself costs.
// Usage: node page_cpu.mjs SITE_FOLDER SECONDS [SWITCHES]
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {dirname} from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, serve} from '../tests/web/browser.mjs';

const [site, seconds, switches = ''] = process.argv.slice(2);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const viewport = {width: 1280, height: 1000};

// The fields of /proc/PID/stat after the command's name, which may hold spaces.
function statFields(pid) {
  const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return text.slice(text.lastIndexOf(')') + 2).split(' ');
}

// The processor ticks of the process and all its descendants.
function treeTicks(root) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      parents.set(Number(name), Number(statFields(name)[1]));
    } catch {
      // the process ended while the list was read
    }
  }
  const inTree = pid => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  let ticks = 0;
  for (const pid of parents.keys()) {
    if (!inTree(pid)) continue;
    try {
      const f = statFields(pid);
      ticks += Number(f[11]) + Number(f[12]);  // utime and stime
    } catch {
      // ended meanwhile
    }
  }
  return ticks;
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The browser's CPU in % while `during` runs on `page` for SECONDS; what `during` returns.
async function measured(browser, page, during) {
  const root = browser.process().pid;
  const startTicks = treeTicks(root);
  const start = performance.now();
  const result = await during(page);
  await sleep(start + Number(seconds) * 1000 - performance.now());
  const ticks = treeTicks(root) - startTicks;
  const elapsed = (performance.now() - start) / 1000;
  return {cpu: 100 * ticks / ticksPerSecond / elapsed, result};
}

// Runs `use` on a new page in a browser of its own, which is closed after.
async function inBrowser(use) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    return await use(browser, page);
  } finally {
    await browser.close();
  }
}

// Each of the page's puts as [milliseconds since the trace began, x, y, width, height].
function tracePuts() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.quelixPuts = {start: performance.now(), trace: []};
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x, y, width, height) {
    const puts = window.quelixPuts;
    puts.trace.push([performance.now() - puts.start, x, y, width, height]);
    return put.apply(this, arguments);
  };
}

const {server, origin} = await serve(site);
const floors = await serve(dirname(fileURLToPath(import.meta.url)));
try {
  const query = new URLSearchParams({seed: '1', mute: '1'});
  if (switches !== '') query.set('switches', switches);
  const {cpu: pageCpu, result: page} = await inBrowser(async (browser, tab) => {
    await tab.evaluateOnNewDocument(tracePuts);
    await tab.goto(`${origin}/index.html?${query}`);
    await tab.waitForFunction(() => window.quelix.firstFrameMs !== null, {timeout: 60000});
    await sleep(1000);
    const box = await tab.$eval('#screen', e => e.getBoundingClientRect().toJSON());
    const run = await measured(browser, tab, t => t.evaluate(() => {
      window.quelixPuts = {start: performance.now(), trace: []};
    }));
    return {cpu: run.cpu, result: {box, trace: await tab.evaluate(() => window.quelixPuts.trace)}};
  });
  const floor = mode => inBrowser(async (browser, tab) => {
    await tab.goto(`${floors.origin}/page_floor.html?width=${page.box.width}&height=${page.box.height}`);
    await sleep(1000);
    return (await measured(browser, tab, t => t.evaluate(
        (m, trace) => (m === 'replay' ? window.floor.replay(trace) : window.floor.frames()),
        mode, page.trace))).cpu;
  });
  const replayCpu = await floor('replay');
  const framesCpu = await floor('frames');
  console.log([pageCpu, replayCpu, framesCpu].map(c => c.toFixed(3)).join(' '));
} finally {
  server.kill();
  floors.server.kill();
}
