// Installable and offline: the page has a web app manifest, and after its first visit it
// loads and runs with the server gone.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {closePage, firstFrame, openPage, site, waitFor, webSnapshot, servedPage} from './page_support.mjs';

const served = servedPage();

test('the manifest names the page, its start and its icons', async () => {
  const page = await openPage(served.browser, `${served.origin}/index.html`);
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  assert.equal(manifest.name, 'Quelix');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.start_url, 'index.html');
  const sizes = [];
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async src => {
      const image = await createImageBitmap(await (await fetch(src)).blob());
      return `${image.width}x${image.height}`;
    }, icon.src);
    assert.equal(size, icon.sizes, icon.src);
    sizes.push(size);
  }
  assert.deepEqual(sizes, ['192x192', '512x512']);
  await closePage(page);
});

test('after the first visit the page reloads and runs with no server', async () => {
  const page = await openPage(served.browser, `${served.origin}/index.html?seed=3`);
  await firstFrame(page);
  // The worker active proves the files kept. This first page itself may stay uncontrolled:
  // the worker claims only pages that exist as it activates, and a page still being loaded
  // from the network then is missed; the reload is the worker's either way.
  await waitFor(page, async () =>
    (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated');
  const gone = new Promise(resolve => served.server.once('exit', resolve));
  served.server.kill();
  await gone;
  served.server = null;

  await page.reload();
  await firstFrame(page);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true,
               'the reloaded page comes from the worker');
  const offline = await openPage(served.browser, `${served.origin}/index.html?seed=6&frames=30&speed=max`);
  assert.ok((await webSnapshot(offline)).length > 0, 'another figure runs to its end');
  await closePage(offline);
  await closePage(page);
});
