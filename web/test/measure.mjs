// Measures the page in headless Chromium (not a test): frames per second
// and main-thread time per frame while a game is played in real time.
// Usage: node web/test/measure.mjs [BUILD_FOLDER] [SECONDS]
import {spawn} from 'node:child_process';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const build = path.resolve(process.argv[2] || path.join(here, '../../build-web'));
const seconds = Number(process.argv[3] || 10);

const server =
    spawn('python3', [path.join(here, '../serve.py'), build, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
const base = await new Promise((resolve) => server.stdout.on('data', (d) => {
  const m = /http:\/\/\S+/.exec(String(d));
  if (m) resolve(m[0]);
}));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
  defaultViewport: {width: 1280, height: 960},
});
try {
  const page = await browser.newPage();
  await page.goto(`${base}/index.html`);
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame > 30, {timeout: 60000});
  const box = await page.$eval('#game', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width / 640];
  });
  const at = (x, y) => [box[0] + x * box[2], box[1] + y * box[2]];
  await page.mouse.click(...at(338, 305));  // past the splash
  await new Promise((r) => setTimeout(r, 1500));
  await page.mouse.click(...at(338, 305));  // start a game
  await new Promise((r) => setTimeout(r, 2000));
  const before = await page.metrics();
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
  const after = await page.metrics();
  const frames = end[0] - start[0];
  const work = end[2].slice().sort((a, b) => a - b);
  const pick = (q) => work[Math.min(work.length - 1, Math.floor(q * work.length))];
  console.log(`frames ${frames} in ${((end[1] - start[1]) / 1000).toFixed(2)} s: ${
      (frames * 1000 / (end[1] - start[1])).toFixed(1)} fps`);
  console.log(`game's main-thread time per frame: median ${pick(0.5).toFixed(2)} ms, p95 ${
      pick(0.95).toFixed(2)} ms, max ${work[work.length - 1].toFixed(2)} ms`);
  console.log(`all main-thread tasks per frame: ${
      ((after.TaskDuration - before.TaskDuration) * 1000 / frames).toFixed(2)} ms (audio running: ${
      end[3]})`);
} finally {
  await browser.close();
  server.kill();
}
