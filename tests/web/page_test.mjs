// The page in a real browser, against the desktop build run headless.
// Environment: QUELIX_BINARY (the desktop build), QUELIX_SITE (the built page's folder).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {decode} from 'fast-png';
import {launchBrowser, serve} from './browser.mjs';

const binary = process.env.QUELIX_BINARY;
const site = process.env.QUELIX_SITE;
let server;
let origin;
let browser;

before(async () => {
  ({server, origin} = await serve(site));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// Opens the page with the address's settings; every console error or page error fails
// the test that made it.
async function openPage(query, beforeLoad = () => {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(beforeLoad);
  await page.setViewport({width: 800, height: 640});
  page.problems = [];
  page.on('console', m => m.type() === 'error' && page.problems.push(m.text()));
  page.on('pageerror', e => page.problems.push(e.message));
  await page.goto(`${origin}/index.html?${query}`);
  return page;
}

async function closePage(page) {
  assert.deepEqual(page.problems, [], 'the browser console stays free of errors');
  await page.close();
}

const waitFor = (page, condition) => page.waitForFunction(condition, {timeout: 20000});

async function webSnapshot(page) {
  await waitFor(page, () => window.quelix.snapshot() !== null);
  return Buffer.from(await page.evaluate(() => Array.from(window.quelix.snapshot())));
}

// The desktop build's snapshot, written into a folder of its own that is removed after.
function desktopSnapshot(args) {
  const folder = mkdtempSync(join(tmpdir(), 'quelix-web-'));
  try {
    const file = join(folder, 'desktop.png');
    execFileSync(binary, ['--headless', '--snapshot', file, ...args], {stdio: ['ignore', 'ignore', 'pipe']});
    return readFileSync(file);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// A PNG as its reader sees it, every chunk's CRC checked.
const readPng = bytes => decode(bytes, {checkCrc: true});

// The canvas's colours, each with its count of pixels.
async function canvasColours(page) {
  return new Map(await page.evaluate(() => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const colour = `${pixels[i]},${pixels[i + 1]},${pixels[i + 2]}`;
      counts.set(colour, (counts.get(colour) || 0) + 1);
    }
    return [...counts];
  }));
}

test('the last graphics screen is the desktop snapshot, pixel for pixel', async () => {
  const cases = [
    {switches: '/L8/M/V', seed: 3, frames: 150},
    {switches: '', seed: 7, frames: 40},
    {switches: '/C12/L3', seed: 4294967295, frames: 1},
  ];
  for (const c of cases) {
    const page = await openPage(new URLSearchParams({...c, speed: 'max'}).toString());
    const web = readPng(await webSnapshot(page));
    const desktop = readPng(desktopSnapshot(['--seed', `${c.seed}`, '--frames', `${c.frames}`, c.switches]));
    const label = JSON.stringify(c);
    for (const field of ['width', 'height', 'depth', 'channels', 'palette', 'text'])
      assert.deepEqual(web[field], desktop[field], `${label}: ${field}`);
    assert.ok(Buffer.from(web.data).equals(Buffer.from(desktop.data)), `${label}: the pixels differ`);
    await closePage(page);
  }
});

// The information screen's title box: light red and green in light blue, on black.
const titleColours = ['255,85,85', '0,170,0', '85,85,255'];

test('a key ends the animation; the information screen shows in its colours; a key ends the run', async () => {
  const page = await openPage('seed=5');
  await waitFor(page, () => window.quelix.firstFrameMs !== null);
  await page.keyboard.press('x');
  await webSnapshot(page);
  assert.equal(await page.$eval('#save', e => e.disabled), false, '"Save picture" offers the snapshot');
  await waitFor(page, () => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    return pixels.some((v, i) => i % 4 === 0 && v === 255 && pixels[i + 1] === 85 && pixels[i + 2] === 85);
  });
  const colours = await canvasColours(page);
  for (const colour of titleColours) assert.ok(colours.get(colour) > 100, `${colour} on the information screen`);
  assert.ok(colours.get('0,0,0') > 640 * 480 / 2, 'a black background');
  assert.equal(await page.evaluate(() => window.quelix.status), null, 'still running');
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 0);
  assert.equal(await page.$eval('#ended', e => e.hidden), false, 'the "run again" control shows');
  await closePage(page);
});

test('the address\'s switches take effect: a bad one shows the error report', async () => {
  const page = await openPage('switches=/L40000');
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 2);
  assert.equal(await page.evaluate(() => window.quelix.snapshot()), null, 'the graphics screen was never shown');
  const colours = await canvasColours(page);
  assert.ok(colours.get('255,255,255') > 100, 'the report in bright white');
  assert.equal(colours.size, 2, 'white on black alone');
  await closePage(page);
});

test('an address\'s bad option is reported as text, as on the command line', async () => {
  const page = await openPage(new URLSearchParams({seed: '<b id="injected">1</b>'}).toString());
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 2);
  assert.match(await page.$eval('#message', e => e.textContent), /^quelix: --seed expects .*/);
  assert.equal(await page.$('#injected'), null);
  await closePage(page);
});

test('a browser without WebAssembly gets one clear sentence', async () => {
  const page = await openPage('', () => delete window.WebAssembly);
  assert.equal(await page.$eval('#message', e => e.textContent),
               'Quelix needs a browser with WebAssembly, and this one has none.');
  await closePage(page);
});
