// The page's tones in a real browser, recorded from the page's own sound: a tap on the last
// node of its graph, made before the page's scripts run, keeps every sample it plays.
// Environment: QUELIX_SITE (the built page's folder).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {launchBrowser, serve} from './browser.mjs';

const site = process.env.QUELIX_SITE;
const tick = 1 / 18.2;
let server;
let origin;
let browser;

before(async () => {
  ({server, origin} = await serve(site));
  // As a page the user has already let sound.
  browser = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// Runs in the page before its scripts: whatever node is connected to a context's speakers
// is also connected to a tap that keeps its samples in window.heard.
function tapTheSpeakers() {
  window.heard = {rate: 0, chunks: []};
  const tapCode = `registerProcessor('tap', class extends AudioWorkletProcessor {
    process(inputs) {
      const channel = inputs[0][0];
      this.port.postMessage(channel ? channel.slice() : new Float32Array(128));
      return true;
    }
  });`;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (destination, ...rest) {
    if (destination === this.context.destination) {
      const context = this.context;
      window.heard.rate = context.sampleRate;
      const url = URL.createObjectURL(new Blob([tapCode], {type: 'text/javascript'}));
      context.audioWorklet.addModule(url).then(() => {
        const tap = new AudioWorkletNode(context, 'tap', {numberOfOutputs: 0});
        tap.port.onmessage = ({data}) => window.heard.chunks.push(data);
        connect.call(this, tap);
      });
    }
    return connect.call(this, destination, ...rest);
  };
}

async function openPage(query) {
  const page = await browser.newPage();
  page.messages = [];
  page.on('console', m => page.messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', e => page.messages.push(`error: ${e.message}`));
  await page.evaluateOnNewDocument(tapTheSpeakers);
  await page.goto(`${origin}/index.html?${query}`);
  return page;
}

// What the tap kept: the samples and their rate.
async function heard(page) {
  const {rate, chunks} = await page.evaluate(() => ({
    rate: window.heard.rate, chunks: window.heard.chunks.map(chunk => Array.from(chunk))}));
  return {rate, samples: chunks.flat()};
}

// The stretches that sound, as [first, end) sample indices, silences under a millisecond
// bridged; and the pitch over them, from the rising zero crossings placed between samples.
function spans({rate, samples}) {
  const found = [];
  let first = null;
  let last = null;
  samples.forEach((value, i) => {
    if (Math.abs(value) <= 0.1) return;  // about half the tones' level
    if (first === null) first = i;
    else if (i - last > rate / 1000) {
      found.push([first, last + 1]);
      first = i;
    }
    last = i;
  });
  if (first !== null) found.push([first, last + 1]);
  return found;
}

function pitch({rate, samples}, found) {
  let cycles = 0;
  let length = 0;
  for (const [first, end] of found) {
    const crossings = [];
    for (let i = first + 1; i < end; ++i) {
      if (samples[i - 1] < 0 && samples[i] >= 0)
        crossings.push(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
    }
    if (crossings.length < 3) continue;
    cycles += crossings.length - 1;
    length += crossings.at(-1) - crossings[0];
  }
  return cycles * rate / length;
}

const seconds = (sound, [first, end]) => (end - first) / sound.rate;

function assertNoDeprecation(page) {
  assert.deepEqual(page.messages.filter(m => /deprecat|error/i.test(m)), [],
                   'nothing deprecated, no error in the console');
}

test('the error report sounds two ticks at 2000 Hz', async () => {
  const page = await openPage('switches=/L40000');
  await page.waitForFunction(() => window.quelix.status !== null, {timeout: 20000});
  await new Promise(resolve => setTimeout(resolve, 500));  // what is still on its way
  const sound = await heard(page);
  const found = spans(sound);
  assert.equal(found.length, 1, `one tone: ${JSON.stringify(found)}`);
  const length = seconds(sound, found[0]);
  console.log(`the report's tone: ${(1000 * length).toFixed(1)} ms at ${pitch(sound, found).toFixed(2)} Hz`);
  assert.ok(Math.abs(length - 2 * tick) < 0.005, `two ticks long, not ${length} s`);
  assert.ok(Math.abs(pitch(sound, found) / 2000 - 1) < 0.005);
  assertNoDeprecation(page);
  await page.close();
});

test('bounce tones sound at their pitch, and the sound switch acts at once', async () => {
  const page = await openPage(new URLSearchParams(
    {switches: '/L32 /N1000', seed: '4', frames: '3000', speed: 'max'}).toString());
  const soundFor = async ms => {
    const before = (await heard(page)).samples.length;
    await new Promise(resolve => setTimeout(resolve, ms));
    const sound = await heard(page);
    return {rate: sound.rate, samples: sound.samples.slice(before)};
  };
  await page.waitForFunction(() => window.heard.chunks.some(chunk => chunk.some(x => x > 0.1)),
                             {timeout: 20000});
  await page.evaluate(() => { window.sameRun = true; });
  const playing = await soundFor(1500);
  const tones = spans(playing);
  const toneTime = tones.reduce((sum, span) => sum + seconds(playing, span), 0);
  console.log(`bounce tones: ${toneTime.toFixed(3)} s of 1.5 s at ${pitch(playing, tones).toFixed(2)} Hz`);
  assert.ok(toneTime > 1.4, `the tones back to back, not ${toneTime} s of them`);
  assert.ok(Math.abs(pitch(playing, tones) / 1000 - 1) < 0.005);

  await page.click('#sound');
  await new Promise(resolve => setTimeout(resolve, 200));
  assert.deepEqual(spans(await soundFor(1000)), [], 'silent once the switch is off');
  await page.click('#sound');
  await new Promise(resolve => setTimeout(resolve, 200));
  assert.ok(spans(await soundFor(1000)).length > 0, 'sounding again once it is on');
  assert.equal(await page.evaluate(() => window.sameRun), true, 'the same run throughout');
  assertNoDeprecation(page);
  await page.close();
});
