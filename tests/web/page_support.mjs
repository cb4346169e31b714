// What the page tests share: the page opened in Chromium with its problems collected, the
// desktop build's outputs, and the files read back as a viewer sees them.
// Environment: QUELIX_BINARY (the desktop build), QUELIX_SITE (the built page's folder).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {decode} from 'fast-png';
import omggif from 'omggif';
import {after, before} from 'node:test';
import {launchBrowser, serve} from './browser.mjs';

export const binary = process.env.QUELIX_BINARY;
export const site = process.env.QUELIX_SITE;

// The sizes the page must fit: a phone, a tablet, a desktop.
export const screens = [
  {name: 'phone', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
  {name: 'tablet', width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
  {name: 'desktop', width: 1920, height: 1080, deviceScaleFactor: 1, isMobile: false, hasTouch: false},
];

// Opens the page with the address's settings; every console error or page error fails
// the test that made it.
export async function openPage(browser, url, {viewport = {width: 800, height: 640}, beforeLoad = () => {}} = {}) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(beforeLoad);
  await page.setViewport(viewport);
  page.problems = [];
  page.on('console', m => m.type() === 'error' && page.problems.push(m.text()));
  page.on('pageerror', e => page.problems.push(e.message));
  await page.goto(url);
  return page;
}

export async function closePage(page) {
  assert.deepEqual(page.problems, [], 'the browser console stays free of errors');
  await page.close();
}

export const waitFor = (page, condition, ...args) =>
  page.waitForFunction(condition, {timeout: 20000}, ...args);

export const firstFrame = page => waitFor(page, () => window.quelix.firstFrameMs !== null);

// The last graphics screen as the page keeps it, once it was left.
export async function webSnapshot(page) {
  await waitFor(page, () => window.quelix.snapshot() !== null);
  return Buffer.from(await page.evaluate(() => Array.from(window.quelix.snapshot())));
}

// The desktop build run headless with one output (--snapshot or --record), in a folder of
// its own that is removed after; the output's bytes.
export function desktopOutput(option, args) {
  const folder = mkdtempSync(join(tmpdir(), 'quelix-web-'));
  try {
    const file = join(folder, 'desktop');
    execFileSync(binary, ['--headless', option, file, ...args], {stdio: ['ignore', 'ignore', 'pipe']});
    return readFileSync(file);
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// A PNG as its reader sees it, every chunk's CRC checked.
export const readPng = bytes => decode(bytes, {checkCrc: true});

// Two indexed PNGs hold the same picture and the same recipe.
export function assertSamePicture(actual, expected, label) {
  for (const field of ['width', 'height', 'depth', 'channels', 'palette', 'text'])
    assert.deepEqual(actual[field], expected[field], `${label}: ${field}`);
  assert.ok(Buffer.from(actual.data).equals(Buffer.from(expected.data)), `${label}: the pixels differ`);
}

// Each picture of an animated GIF as a viewer composes it over the ones before, with its delay.
export function composedGif(bytes) {
  const reader = new omggif.GifReader(bytes);
  const canvas = new Uint8Array(reader.width * reader.height * 4);
  const pictures = [];
  for (let i = 0; i < reader.numFrames(); ++i) {
    const info = reader.frameInfo(i);
    assert.equal(info.disposal, 1, 'each picture is left in place');
    reader.decodeAndBlitFrameRGBA(i, canvas);
    pictures.push({delay: info.delay, rgba: Buffer.from(canvas)});
  }
  return pictures;
}

// The text of a GIF's comment extensions, found by walking its blocks.
export function gifComment(bytes) {
  const subBlocks = at => {
    const parts = [];
    for (let length = bytes[at++]; length !== 0; length = bytes[at++]) {
      parts.push(bytes.subarray(at, at + length));
      at += length;
    }
    return {data: Buffer.concat(parts), next: at};
  };
  const colourTable = flags => (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
  let comment = '';
  for (let at = 13 + colourTable(bytes[10]); bytes[at] !== 0x3b;) {
    if (bytes[at] === 0x21) {
      const block = subBlocks(at + 2);
      if (bytes[at + 1] === 0xfe) comment += block.data.toString('latin1');
      at = block.next;
    } else {
      at = subBlocks(at + 11 + colourTable(bytes[at + 9])).next;  // after the code size
    }
  }
  return comment;
}

// Downloads from the page land in a folder of their own.
export async function downloadsOf(page) {
  const folder = mkdtempSync(join(tmpdir(), 'quelix-downloads-'));
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
  return {
    folder,
    // The next file downloaded: its name and bytes.
    async take(click) {
      const before = new Set(readdirSync(folder));
      await click();
      for (let waited = 0; waited < 20000; waited += 50) {
        const done = readdirSync(folder).filter(n => !before.has(n) && !n.endsWith('.crdownload'));
        if (done.length === 1 && existsSync(join(folder, done[0]))) {
          return {name: done[0], bytes: readFileSync(join(folder, done[0]))};
        }
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      throw new Error('nothing was downloaded');
    },
    remove: () => rmSync(folder, {recursive: true, force: true}),
  };
}

// The site served and one browser open for a file's tests; the fields are set before the
// first test and ended after the last.
export function servedPage() {
  const served = {};
  before(async () => {
    ({server: served.server, origin: served.origin} = await serve(site));
    served.browser = await launchBrowser();
  });
  after(async () => {
    await served.browser?.close();
    served.server?.kill();
  });
  return served;
}
