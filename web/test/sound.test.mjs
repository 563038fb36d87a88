// The page's sound: the AudioWorklet plays the mixer's 16-bit samples as
// they are, in order across chunks of any size, fills silence when it runs
// out and counts each time; on a live page the mixer keeps it fed.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {serve, launch, openPage, pagePoint} from './driver.mjs';

let server, browser, base;

before(async () => {
  ({server, base} = await serve());
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('the worklet plays every sample it is given, exactly, and counts what it lacked', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?stepped`);
  const result = await page.evaluate(async () => {
    const frames = 44100;
    const context = new OfflineAudioContext(2, frames, 44100);
    await context.audioWorklet.addModule('mixer-worklet.js');
    const node =
        new AudioWorkletNode(context, 'glyphfall-sound', {numberOfInputs: 0, outputChannelCount: [2]});
    node.connect(context.destination);
    // Every 16-bit value once on the left, backwards on the right, in
    // chunks of odd sizes, short of the whole render by 1000 frames.
    const given = frames - 1000;
    const samples = new Int16Array(2 * given);
    for (let i = 0; i < given; ++i) {
      samples[2 * i] = (i % 65536) - 32768;
      samples[2 * i + 1] = 32767 - (i % 65536);
    }
    for (let at = 0, size = 1; at < given; at += size, size = (size * 7 + 3) % 1500 + 1)
      node.port.postMessage(samples.slice(2 * at, 2 * Math.min(given, at + size)));
    await new Promise((r) => setTimeout(r, 200));  // the messages land before rendering starts
    // The worklet's counts once it has rendered everything.
    const report = new Promise((resolve) => {
      node.port.onmessage = (e) => {
        if (e.data.played + e.data.underruns * 128 >= frames) resolve(e.data);
      };
    });
    const rendered = await context.startRendering();
    node.port.postMessage('report');
    const counts = await report;
    const left = rendered.getChannelData(0), right = rendered.getChannelData(1);
    let wrong = 0, loud = 0;
    for (let i = 0; i < frames; ++i) {
      const l = i < given ? samples[2 * i] : 0, r = i < given ? samples[2 * i + 1] : 0;
      if (left[i] * 32768 !== l || right[i] * 32768 !== r) ++wrong;
      if (i >= given && (left[i] !== 0 || right[i] !== 0)) ++loud;
    }
    return {wrong, loud, counts};
  });
  assert.equal(result.wrong, 0, 'samples played other than given');
  assert.equal(result.loud, 0, 'sound after the samples ran out');
  assert.ok(
      result.counts.underruns >= 7 && result.counts.underruns <= 9,
      `about 1000 frames short: 8 render quanta of silence, not ${result.counts.underruns}`);
  await page.close();
});

test('on a live page the mixer keeps the worklet fed', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html`);
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame > 10, {timeout: 60000});
  await page.mouse.click(...await pagePoint(page, 338, 305));  // the first gesture starts the sound
  await page.waitForFunction(() => glyphfall.audio && glyphfall.audio.node, {timeout: 10000});
  await new Promise((r) => setTimeout(r, 3000));
  const counts = await page.evaluate(() => glyphfall.audio.report());
  assert.ok(counts.played > 44100 * 2, `three seconds of sound played: ${counts.played} frames`);
  assert.ok(counts.underruns <= 2, `no gaps once running: ${counts.underruns} underruns`);
  assert.deepEqual(page.errors, []);
  await page.close();
});
