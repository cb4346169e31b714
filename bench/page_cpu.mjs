// Measures the page's processor time in Chromium while the figure animates at its default
// pace: every process of the browser (the browser, its renderer, its GPU process and the
// rest), over SECONDS after a second for start-up, in % of one core.
// Usage: node page_cpu.mjs SITE_FOLDER SECONDS [SWITCHES]
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {launchBrowser, serve} from '../tests/web/browser.mjs';

const [site, seconds, switches = ''] = process.argv.slice(2);
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString());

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
const {server, origin} = await serve(site);
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 1000});
  const query = new URLSearchParams({seed: '1', mute: '1'});
  if (switches !== '') query.set('switches', switches);
  await page.goto(`${origin}/index.html?${query}`);
  await page.waitForFunction(() => window.quelix.firstFrameMs !== null, {timeout: 60000});
  await sleep(1000);
  const root = browser.process().pid;
  const startTicks = treeTicks(root);
  const start = performance.now();
  await sleep(Number(seconds) * 1000);
  const ticks = treeTicks(root) - startTicks;
  const elapsed = (performance.now() - start) / 1000;
  console.log((100 * ticks / ticksPerSecond / elapsed).toFixed(3));
} finally {
  await browser.close();
  server.kill();
}
