// Saving and sharing: the picture and the animation saved from the page are the desktop's
// snapshot and recording of the same run, and the page's address draws the same figure again.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {assertSamePicture, closePage, composedGif, desktopOutput, downloadsOf, firstFrame, gifComment,
        openPage, readPng, site, waitFor, webSnapshot, servedPage} from './page_support.mjs';

const served = servedPage();

const open = query => openPage(served.browser, `${served.origin}/index.html?${query}`);

// The recipe's "Frames: N" line.
const framesOf = comment => /^Frames: (\d+)$/m.exec(comment)[1];

function assertSameAnimation(web, desktop, label) {
  const webPictures = composedGif(web);
  const desktopPictures = composedGif(desktop);
  assert.deepEqual(webPictures.map(p => p.delay), desktopPictures.map(p => p.delay), `${label}: the delays`);
  webPictures.forEach((p, i) => assert.ok(p.rgba.equals(desktopPictures[i].rgba), `${label}: picture ${i} differs`));
  assert.equal(gifComment(web), gifComment(desktop), `${label}: the recipe`);
}

test('saved mid-run, the picture is --snapshot and the animation --record of the run to that frame', async () => {
  const page = await open('seed=9&switches=/L6/M/V');
  const downloads = await downloadsOf(page);
  try {
    await firstFrame(page);
    await new Promise(resolve => setTimeout(resolve, 1500));
    const animation = await downloads.take(() => page.click('#save-animation'));
    const picture = await downloads.take(() => page.click('#save'));
    assert.equal(await page.evaluate(() => window.quelix.snapshot()), null, 'the figure still runs');
    assert.equal(animation.name, 'quelix-seed9-L6MV.gif');
    assert.equal(picture.name, 'quelix-seed9-L6MV.png');

    const frames = framesOf(gifComment(animation.bytes));
    assert.ok(Number(frames) > 10, `${frames} frames before the save`);
    assertSameAnimation(animation.bytes, desktopOutput('--record', ['--seed', '9', '--frames', frames, '/L6/M/V']),
                        `the animation at frame ${frames}`);
    const png = readPng(picture.bytes);
    assert.ok(Number(png.text.Frames) >= Number(frames), 'the picture is saved after the animation');
    assertSamePicture(png, readPng(desktopOutput('--snapshot', ['--seed', '9', '--frames', png.text.Frames, '/L6/M/V'])),
                      `the picture at frame ${png.text.Frames}`);
  } finally {
    downloads.remove();
  }
  await closePage(page);
});

test('after the run, the saved animation is the whole recording and the picture the last screen', async () => {
  const page = await open('seed=4&switches=/L3/C12/N500&frames=120&speed=max');
  const downloads = await downloadsOf(page);
  try {
    await webSnapshot(page);
    const args = ['--seed', '4', '--frames', '120', '/L3/C12/N500'];
    const animation = await downloads.take(() => page.click('#save-animation'));
    assert.equal(animation.name, 'quelix-seed4-L3C12N500.gif');
    assertSameAnimation(animation.bytes, desktopOutput('--record', args), 'the whole run');
    const picture = await downloads.take(() => page.click('#save'));
    assertSamePicture(readPng(picture.bytes), readPng(desktopOutput('--snapshot', args)), 'the last screen');
  } finally {
    downloads.remove();
  }
  await closePage(page);
});

test('the address gains the seed in use without a reload, and the link copied draws the same figure', async () => {
  await served.browser.defaultBrowserContext().overridePermissions(served.origin, ['clipboard-read', 'clipboard-write',
                                                                     'clipboard-sanitized-write']);
  const page = await open('switches=/L5/M&frames=150&speed=max');
  await page.evaluate(() => { window.sameDocument = true; });
  const first = readPng(await webSnapshot(page));
  const address = new URL(await page.evaluate(() => location.href));
  assert.equal(address.searchParams.get('seed'), first.text.Seed, 'the seed of the run');
  assert.equal(address.search, `?switches=/L5/M&seed=${first.text.Seed}&frames=150&speed=max`);
  assert.equal(await page.evaluate(() => window.sameDocument), true, 'filled in without a reload');

  await page.click('#copy-link');
  await waitFor(page, () => /copied/.test(document.getElementById('message').textContent));
  const link = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(link, address.href);
  const again = await openPage(served.browser, link);
  assertSamePicture(readPng(await webSnapshot(again)), first, 'the figure the link draws');
  await closePage(again);

  await page.click('#sound');
  assert.match(await page.evaluate(() => location.search), /&mute=1$/, 'the address keeps the sound off');
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await waitFor(page, () => /seed=/.test(location.search));
  const next = new URL(await page.evaluate(() => location.href));
  assert.notEqual(next.searchParams.get('seed'), first.text.Seed, '"Run again" draws a new figure');
  assert.equal(next.searchParams.get('switches'), '/L5/M', 'with the same switches');
  assert.equal(next.searchParams.get('mute'), '1', 'and the same sound');
  await closePage(page);
});
