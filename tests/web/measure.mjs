// Measures the page in Chromium: the time to its first frame and its pace at --speed 1
// beside the desktop build's, also with the processor slowed four times as on a modest
// laptop. Usage: node measure.mjs SITE_FOLDER QUELIX_BINARY
import {execFileSync} from 'node:child_process';
import {launchBrowser, serve} from './browser.mjs';

const [site, binary] = process.argv.slice(2);
const frames = 2000;
const {server, origin} = await serve(site);
const browser = await launchBrowser();
// The page's seconds from load to the first frame and from there to the last.
async function runPage(slowdown) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 1000});
  await page.emulateCPUThrottling(slowdown);
  await page.goto(`${origin}/index.html?seed=9&frames=${frames}`);
  await page.waitForFunction(() => window.quelix.snapshot() !== null, {timeout: 120000});
  const times = await page.evaluate(() => [window.quelix.firstFrameMs, performance.now()]);
  await page.close();
  return {first: times[0] / 1000, run: (times[1] - times[0]) / 1000};
}

try {
  const desktopStart = process.hrtime.bigint();
  execFileSync(binary, ['--headless', '--speed', '1', '--seed', '9', '--frames', `${frames}`]);
  const desktopSeconds = Number(process.hrtime.bigint() - desktopStart) / 1e9;
  console.log(`desktop: ${frames} frames at --speed 1 in ${desktopSeconds.toFixed(2)} s`);
  for (const slowdown of [1, 4]) {
    const {first, run} = await runPage(slowdown);
    console.log(`page, processor ${slowdown}x slower: first frame ${(first * 1000).toFixed(0)} ms ` +
                `after load, ${frames} frames in ${run.toFixed(2)} s`);
  }
} finally {
  await browser.close();
  server.kill();
}
