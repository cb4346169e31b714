// The page on a phone, a tablet and a desktop: the picture as large as the screen allows and
// pixel for pixel, a tap as a key, and the text clean for an accessibility check.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {test} from 'node:test';
import {assertSamePicture, closePage, desktopOutput, downloadsOf, firstFrame, openPage, readPng,
        screens, site, waitFor, webSnapshot, servedPage} from './page_support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const served = servedPage();

const frozen = page => waitFor(page, () => document.getElementById('freeze').getAttribute('aria-pressed') === 'true');

// The picture's place on the screen in device pixels.
async function pictureBox(page, ratio) {
  const box = await page.$eval('#screen', e => {
    const r = e.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
  return Object.fromEntries(Object.entries(box).map(([k, v]) => [k, Math.round(v * ratio)]));
}

// The screenshot of the picture read back at the middle of the device pixels each of its
// pixels covers: the number of pixels whose colour is not the saved picture's, and of device
// pixels in none of its colours (a blend of two, where the scaling smooths).
function compareShot(shot, box, picture) {
  const colours = picture.palette.map(c => c.join(','));
  const known = new Set(colours);
  const at = (x, y) => {
    const i = ((box.y + y) * shot.width + box.x + x) * shot.channels;
    return `${shot.data[i]},${shot.data[i + 1]},${shot.data[i + 2]}`;
  };
  let blended = 0;
  for (let y = 0; y < box.height; ++y) {
    for (let x = 0; x < box.width; ++x) blended += known.has(at(x, y)) ? 0 : 1;
  }
  let differing = 0;
  for (let y = 0; y < 480; ++y) {
    for (let x = 0; x < 640; ++x) {
      const shown = at(Math.floor((x + 0.5) * box.width / 640), Math.floor((y + 0.5) * box.height / 480));
      differing += shown === colours[picture.data[y * 640 + x]] ? 0 : 1;
    }
  }
  return {blended, differing};
}

for (const screen of screens) {
  test(`${screen.name}, ${screen.width} × ${screen.height} × ${screen.deviceScaleFactor}: the picture fills the ` +
       'screen at 4:3, each pixel crisp, and "Save picture" is the snapshot of that frame', async () => {
    const page = await openPage(served.browser, `${served.origin}/index.html?seed=5&switches=/L6/M/V`, {viewport: screen});
    const downloads = await downloadsOf(page);
    try {
      await firstFrame(page);
      await new Promise(resolve => setTimeout(resolve, 500));
      if (screen.hasTouch) await page.tap('#freeze');
      else await page.click('#freeze');
      await frozen(page);
      const ratio = screen.deviceScaleFactor;
      const box = await pictureBox(page, ratio);
      assert.equal(box.width * 3, box.height * 4, `4:3 in device pixels: ${JSON.stringify(box)}`);
      const side = Math.min(screen.width, screen.height) * ratio;
      const along = screen.width < screen.height ? box.width : box.height;
      assert.ok(along >= 0.9 * side, `${along} device pixels of the screen's ${side}`);
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= screen.width * ratio &&
                box.y + box.height <= screen.height * ratio, 'the picture is whole on the screen');

      const saved = await downloads.take(() => page.click('#save'));
      assert.match(saved.name, /^quelix-seed5-L6MV\.png$/);
      const picture = readPng(saved.bytes);
      const frames = picture.text.Frames;
      assertSamePicture(picture, readPng(desktopOutput('--snapshot', ['--seed', '5', '--frames', frames, '/L6/M/V'])),
                        `frame ${frames}`);

      const {blended, differing} = compareShot(readPng(await page.screenshot()), box, picture);
      assert.equal(blended, 0, 'no device pixel of the picture is a blend of two colours');
      assert.equal(differing, 0, 'the screenshot scaled back to 640 × 480 is the picture saved');
    } finally {
      downloads.remove();
    }
    await closePage(page);
  });
}

test('a phone turned on its side: the picture follows, beside the controls', async () => {
  const phone = screens[0];
  const page = await openPage(served.browser, `${served.origin}/index.html?seed=5`, {viewport: phone});
  await firstFrame(page);
  for (const [width, height] of [[phone.height, phone.width], [phone.width, phone.height]]) {
    await page.setViewport({...phone, width, height});
    await waitFor(page, (w, h) => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return Math.abs(r.width * 3 - r.height * 4) < 1 && Math.min(w, h) * 0.9 <= (w < h ? r.width : r.height);
    }, width, height);
    const controls = await page.$eval('#controls', e => e.getBoundingClientRect().toJSON());
    const picture = await page.$eval('#screen', e => e.getBoundingClientRect().toJSON());
    const apart = controls.left >= picture.right || controls.top >= picture.bottom;
    assert.ok(apart, `the controls do not cover the picture at ${width} × ${height}`);
  }
  await closePage(page);
});

test('full screen: the picture and its controls only, and back', async () => {
  const page = await openPage(served.browser, `${served.origin}/index.html?seed=5`, {viewport: {width: 1280, height: 800}});
  await firstFrame(page);
  // Full screen, and the button pressed: it follows the fullscreenchange event, which comes
  // a frame after the element changes.
  const shown = full => waitFor(page, on => (document.fullscreenElement !== null) === on &&
    document.getElementById('fullscreen').getAttribute('aria-pressed') === String(on), full);
  await page.click('#fullscreen');
  await shown(true);
  assert.equal(await page.$eval('#about', e => getComputedStyle(e).display), 'none', 'the text makes way');
  assert.ok(await page.$eval('#screen', e => e.getBoundingClientRect().height >= 0.9 * innerHeight));
  await page.click('#fullscreen');
  await shown(false);
  await closePage(page);
});

test('phone: a tap ends a freeze, then the animation, then the run, as a key does', async () => {
  const page = await openPage(served.browser, `${served.origin}/index.html?seed=8`, {viewport: screens[0]});
  await firstFrame(page);
  await page.tap('#freeze');
  await frozen(page);
  const middle = await page.$eval('#screen', e => {
    const r = e.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  await page.touchscreen.tap(...middle);
  await waitFor(page, () => document.getElementById('freeze').getAttribute('aria-pressed') === 'false');
  assert.equal(await page.evaluate(() => window.quelix.snapshot()), null, 'the figure goes on');
  await page.touchscreen.tap(...middle);
  await webSnapshot(page);
  assert.equal(await page.evaluate(() => window.quelix.status), null, 'the information screen waits');
  await page.touchscreen.tap(...middle);
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 0);
  await closePage(page);
});

test('"End" ends the animation and then the run', async () => {
  const page = await openPage(served.browser, `${served.origin}/index.html?seed=8`);
  await firstFrame(page);
  await page.click('#end');
  await webSnapshot(page);
  await page.click('#end');
  await waitFor(page, () => window.quelix.status !== null);
  assert.equal(await page.evaluate(() => window.quelix.status), 0);
  await closePage(page);
});

test('the page says what it is in text that an accessibility check finds no serious fault in', async () => {
  for (const screen of screens) {
    const page = await openPage(served.browser, `${served.origin}/index.html?seed=5`, {viewport: screen});
    await firstFrame(page);
    await page.click('#help summary');
    assert.equal(await page.$eval('#help', e => e.open), true, 'the help opens');
    const help = await page.$eval('#help', e => e.textContent);
    for (const words of ['/L', '/M', '/V', '/N', '/C', '/D', 'Seed', 'Speed']) assert.ok(help.includes(words), words);
    assert.match(await page.$eval('h1', e => e.textContent), /Quelix/);
    await page.evaluate(axeSource);
    const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
    const serious = violations.filter(v => v.impact === 'serious' || v.impact === 'critical');
    assert.deepEqual(serious.map(v => `${v.id}: ${v.nodes.map(n => n.target).join(' ')}`), [], screen.name);
    await closePage(page);
  }
});
