// The page in a real browser, against the desktop build run headless.
// Environment: QUELIX_BINARY (the desktop build), QUELIX_SITE (the built page's folder).
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {assertSamePicture, closePage, desktopOutput, firstFrame, openPage, readPng, site, waitFor,
        webSnapshot, servedPage} from './page_support.mjs';

const served = servedPage();

const open = (query, options) => openPage(served.browser, `${served.origin}/index.html?${query}`, options);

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
    const page = await open(new URLSearchParams({...c, speed: 'max'}).toString());
    const web = readPng(await webSnapshot(page));
    const desktop = readPng(desktopOutput('--snapshot', ['--seed', `${c.seed}`, '--frames', `${c.frames}`, c.switches]));
    assertSamePicture(web, desktop, JSON.stringify(c));
    await closePage(page);
  }
});

// The information screen's title box: light red and green in light blue, on black.
const titleColours = ['255,85,85', '0,170,0', '85,85,255'];

test('a key ends the animation; the information screen shows in its colours; a key ends the run', async () => {
  const page = await open('seed=5');
  await firstFrame(page);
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
  assert.equal(await page.$eval('#end', e => e.disabled), true, 'nothing is left to end');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again', '"Run again" is next');
  await closePage(page);
});

test('the address\'s switches take effect: a bad one shows the error report', async () => {
  const page = await open('switches=/L40000');
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 2);
  assert.equal(await page.evaluate(() => window.quelix.snapshot()), null, 'the graphics screen was never shown');
  const colours = await canvasColours(page);
  assert.ok(colours.get('255,255,255') > 100, 'the report in bright white');
  assert.equal(colours.size, 2, 'white on black alone');
  await closePage(page);
});

test('an address\'s bad option is reported as text, as on the command line', async () => {
  const page = await open(new URLSearchParams({seed: '<b id="injected">1</b>'}).toString());
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 2);
  assert.match(await page.$eval('#message', e => e.textContent), /^quelix: --seed expects .*/);
  assert.equal(await page.$('#injected'), null);
  await closePage(page);
});

test('a browser without WebAssembly gets one clear sentence', async () => {
  const page = await open('', {beforeLoad: () => delete window.WebAssembly});
  assert.equal(await page.$eval('#message', e => e.textContent),
               'Quelix needs a browser with WebAssembly, and this one has none.');
  await closePage(page);
});

test('the canvas is put to only while the picture changes: nothing while it is frozen', async () => {
  const page = await open('seed=2', {beforeLoad: () => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.puts = 0;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      ++window.puts;
      return put.apply(this, args);
    };
  }});
  await firstFrame(page);
  const running = await page.evaluate(() => window.puts);
  await waitFor(page, count => window.puts > count + 10, running);
  await page.keyboard.press('Space');
  await waitFor(page, () => document.getElementById('freeze').getAttribute('aria-pressed') === 'true');
  // The frame drawn before the freeze may still be shown; after it, nothing.
  await new Promise(resolve => setTimeout(resolve, 100));
  const frozen = await page.evaluate(() => window.puts);
  await new Promise(resolve => setTimeout(resolve, 500));
  assert.equal(await page.evaluate(() => window.puts), frozen, 'no put while frozen');
  await closePage(page);
});
