// Screenshots of the page's phone and desktop layouts for the README, frozen a moment into
// a run. Usage: node screenshots.mjs SITE_FOLDER OUTPUT_FOLDER
import {join} from 'node:path';
import {launchBrowser, serve} from './browser.mjs';

const [site, output] = process.argv.slice(2);
const layouts = [
  {file: 'phone.png', viewport: {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
  {file: 'desktop.png', viewport: {width: 1280, height: 800, deviceScaleFactor: 1}},
];
const {server, origin} = await serve(site);
const browser = await launchBrowser();
try {
  for (const {file, viewport} of layouts) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(`${origin}/index.html?seed=2&switches=/L6/M/V`);
    await page.waitForFunction(() => window.quelix.firstFrameMs !== null);
    await new Promise(resolve => setTimeout(resolve, 3000));
    await page.click('#freeze');
    await page.waitForFunction(() => document.getElementById('freeze').getAttribute('aria-pressed') === 'true');
    await page.evaluate(() => document.activeElement.blur());
    await page.screenshot({path: join(output, file)});
    await page.close();
    console.error(`made ${join(output, file)}`);
  }
} finally {
  await browser.close();
  server.kill();
}
