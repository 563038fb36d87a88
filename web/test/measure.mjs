// Measures the page in headless Chromium (not a test): what it downloads
// (brotli), its first game frame on a slow link cold and on a repeat visit,
// and, at a 4x CPU throttle, frames per second, the game's main-thread time
// per frame, the longest main-thread task and the sound's gaps while a game
// is played in real time.
// Usage: node web/test/measure.mjs [FOLDER] [SECONDS]   (FOLDER: build-web/dist)
import {spawn} from 'node:child_process';
import {readdirSync, readFileSync, existsSync} from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const folder = path.resolve(process.argv[2] || path.join(here, '../../build-web/dist'));
const seconds = Number(process.argv[3] || 10);
const LINK = {
  offline: false,
  latency: 170,
  downloadThroughput: 9e6 / 8,
  uploadThroughput: 9e6 / 8
};

// The bytes a browser takes over the wire: each file's .br copy, or the
// file compressed here where the folder has none (a folder served plain).
function downloadSize() {
  const names = readdirSync(folder).filter((n) => !/\.(br|gz)$/.test(n) && !/node|test-shots/.test(n));
  let brotli = 0, plain = 0, served = 0;
  const hasCopies = names.some((n) => existsSync(path.join(folder, n + '.br')));
  for (const n of names) {
    const bytes = readFileSync(path.join(folder, n));
    plain += bytes.length;
    const br = existsSync(path.join(folder, n + '.br')) ?
        readFileSync(path.join(folder, n + '.br')).length :
        zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length;
    brotli += /\.png$/.test(n) ? bytes.length : br;
    served += hasCopies && !/\.png$/.test(n) ? br : bytes.length;
  }
  return {plain, brotli, served};
}

// When the first game frame was shown, in ms from the navigation's start.
const watchFirstFrame = () => {
  let api;
  Object.defineProperty(window, 'glyphfall', {
    configurable: true,
    get: () => api,
    set: (value) => {
      api = value;
      let frame = value.frame;
      Object.defineProperty(api, 'frame', {
        get: () => frame,
        set: (f) => {
          if (f >= 1 && window.firstFrameMs === undefined) window.firstFrameMs = performance.now();
          frame = f;
        },
      });
    },
  });
};

async function firstFrame(page, base) {
  await page.goto(`${base}/index.html`, {waitUntil: 'domcontentloaded'});
  await page.waitForFunction(() => window.firstFrameMs !== undefined, {timeout: 120000});
  return page.evaluate(() => window.firstFrameMs);
}

const server =
    spawn('python3', [path.join(here, '../serve.py'), folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /http:\/\/\S+/.exec(String(d));
  if (m) resolve(m[0]);
}));
const args = ['--autoplay-policy=no-user-gesture-required'];
if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args,
  defaultViewport: {width: 1280, height: 960}
});
try {
  const size = downloadSize();
  console.log(`download: ${(size.brotli / 1e6).toFixed(2)} MB brotli (${
      (size.served / 1e6).toFixed(2)} MB as served, ${(size.plain / 1e6).toFixed(2)} MB plain)`);

  // Cold and repeat visits on the slow link, in a fresh profile.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(watchFirstFrame);
  const session = await page.createCDPSession();
  await session.send('Network.emulateNetworkConditions', LINK);
  const cold = await firstFrame(page, base);
  await page.evaluate(
      () =>
          (navigator.serviceWorker ?
               Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 3000))]) :
               null));
  await new Promise((r) => setTimeout(r, 1000));  // the worker's cache filled
  const repeat = await firstFrame(page, base);
  console.log(`first game frame on 9 Mbit/s, 170 ms: cold ${cold.toFixed(0)} ms, repeat visit ${
      repeat.toFixed(0)} ms`);
  await session.send(
      'Network.emulateNetworkConditions',
      {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});

  // A game played in real time at a 4x CPU throttle.
  await page.waitForFunction(() => glyphfall.frame > 30, {timeout: 60000});
  const box = await page.$eval('#game', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width / 640];
  });
  const at = (x, y) => [box[0] + x * box[2], box[1] + y * box[2]];
  await session.send('Emulation.setCPUThrottlingRate', {rate: 4});
  await page.mouse.click(...at(338, 305));  // past the splash
  await new Promise((r) => setTimeout(r, 1500));
  await page.mouse.click(...at(338, 305));  // start a game
  await new Promise((r) => setTimeout(r, 2000));
  const soundBefore = await page.evaluate(
      () => (glyphfall.audio && glyphfall.audio.report ? glyphfall.audio.report() : null));
  await page.tracing.start({categories: ['disabled-by-default-devtools.timeline', 'devtools.timeline']});
  const start = await page.evaluate(() => {
    glyphfall.workMs = [];
    return [glyphfall.frame, performance.now()];
  });
  for (let i = 0; i < seconds; ++i) {
    await page.mouse.click(...at(320 + 140 * Math.sin(i), 240 - 140 * Math.cos(i)));
    await new Promise((r) => setTimeout(r, 1000));
  }
  const end =
      await page.evaluate(() => [glyphfall.frame, performance.now(), glyphfall.workMs, !!glyphfall.audio]);
  const soundAfter = await page.evaluate(
      () => (glyphfall.audio && glyphfall.audio.report ? glyphfall.audio.report() : null));
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  await session.send('Emulation.setCPUThrottlingRate', {rate: 1});

  const events = trace.traceEvents;
  const mainThreads =
      new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
                  .map((e) => `${e.pid}:${e.tid}`));
  const tasks =
      events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && mainThreads.has(`${e.pid}:${e.tid}`))
          .map((e) => e.dur / 1000);
  const frames = end[0] - start[0];
  const work = end[2].slice().sort((a, b) => a - b);
  const pick = (q) => work[Math.min(work.length - 1, Math.floor(q * work.length))];
  console.log(`at a 4x CPU throttle: ${frames} frames in ${((end[1] - start[1]) / 1000).toFixed(2)} s: ${
      (frames * 1000 / (end[1] - start[1])).toFixed(1)} fps`);
  console.log(`game's main-thread time per frame: median ${pick(0.5).toFixed(2)} ms, p95 ${
      pick(0.95).toFixed(2)} ms, max ${work[work.length - 1].toFixed(2)} ms`);
  console.log(`longest main-thread task: ${Math.max(...tasks).toFixed(1)} ms; tasks over 50 ms: ${
      tasks.filter((t) => t > 50).length} of ${tasks.length}`);
  if (soundBefore && soundAfter)
    console.log(`sound: ${soundAfter.played - soundBefore.played} frames played, ${
        soundAfter.underruns - soundBefore.underruns} underruns`);
  else console.log(`sound: ${end[3] ? 'running on the main thread (no underrun count)' : 'not running'}`);
} finally {
  await browser.close();
  server.kill();
}
