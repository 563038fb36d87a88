// The page in a real headless Chromium: it loads, the page's mouse and keys
// play the game (past the splash, a game started, a letter shot, a pause),
// the state the page offers says so, and the canvas shows exactly the frame
// the desktop program draws for the same input.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, mkdirSync, cpSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const webBuild = path.resolve(process.env.GLYPHFALL_WEB_BUILD || path.join(root, 'build-web'));
const native = path.resolve(process.env.GLYPHFALL_NATIVE || path.join(root, 'build', 'glyphfall'));
const shots = path.resolve(process.env.GLYPHFALL_WEB_SHOTS || path.join(webBuild, 'test-shots'));
const SEED = 5;

let server, browser, base;

before(async () => {
  server = spawn(
      'python3', [path.join(root, 'web/serve.py'), webBuild, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  base = await new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /http:\/\/[^\s]+/.exec(String(d));
      if (m) resolve(m[0]);
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-gpu', '--window-size=1280,960'
    ],
    defaultViewport: {width: 1280, height: 960, deviceScaleFactor: 1},
  });
  mkdirSync(shots, {recursive: true});
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// The page coordinates of the middle of game pixel (x, y).
async function pagePoint(page, x, y) {
  const box = await page.$eval('#game', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  return [box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480];
}

// Clicks game pixel (x, y) while the stepped game waits, so the click
// belongs to the next frame; returns the script lines of the same input.
async function click(page, x, y, button = 'left') {
  const frame = await page.evaluate(() => glyphfall.waitingFrame());
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.click(px, py, {button});
  return [`${frame} move ${x} ${y}`, `${frame} click ${button}`];
}

async function stepTo(page, frame) {
  const now = await page.evaluate(() => glyphfall.waitingFrame());
  if (frame > now) await page.evaluate((n) => glyphfall.step(n), frame - now);
}

// Runs a program (the desktop's, or the browser build's under node) headless
// on the same input; returns its trace lines and the last frame as a PNG.
function headlessRun(name, command, script, frames) {
  const dir = mkdtempSync(path.join(tmpdir(), 'glyphfall-page-'));
  mkdirSync(path.join(dir, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(dir, 'data', f));
  writeFileSync(path.join(dir, 'script'), script.join('\n') + '\n');
  writeFileSync(path.join(shots, 'script.txt'), script.join('\n') + '\n');
  const shot = path.join(shots, `${name}.png`);
  execFileSync(
      command[0],
      [
        ...command.slice(1), '--headless', '--frames', String(frames), '--seed', String(SEED), '--script',
        path.join(dir, 'script'), '--trace', path.join(dir, 'trace'), '--shot', `${frames - 1}:${shot}`,
        '--home', dir
      ],
      {stdio: 'inherit'});
  return {trace: readFileSync(path.join(dir, 'trace'), 'utf8').split('\n').filter(Boolean), shot};
}

// How many canvas pixels differ from a PNG, and by how many levels at most.
async function canvasAgainst(page, file) {
  return page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const theirs = new OffscreenCanvas(640, 480).getContext('2d');
    theirs.drawImage(img, 0, 0);
    const a = theirs.getImageData(0, 0, 640, 480).data;
    const b = document.getElementById('game').getContext('2d').getImageData(0, 0, 640, 480).data;
    let pixels = 0, levels = 0;
    for (let i = 0; i < a.length; i += 4) {
      const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
      if (d > 0) ++pixels;
      levels = Math.max(levels, d);
    }
    return {pixels, levels};
  }, readFileSync(file).toString('base64'));
}

test('the page plays the game as the desktop does', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('response', (r) => {
    if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`);
  });
  await page.goto(`${base}/index.html?seed=${SEED}&stepped`);
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame >= 1, {timeout: 60000});

  const script = [];
  await stepTo(page, 1);
  script.push(...await click(page, 338, 305));  // past the splash
  await stepTo(page, 5);
  script.push(...await click(page, 338, 305));  // "Start Game"
  await stepTo(page, 100);
  const settled = await page.evaluate(() => glyphfall.state());
  assert.equal(settled.game_mode, 2, 'a game is being played');
  const bee = settled.lbees[0];
  script.push(...await click(page, Math.round(bee.x), Math.round(bee.y)));  // shoot that letter
  await stepTo(page, 160);
  const shot = await page.evaluate(() => glyphfall.state());
  assert.ok(
      shot.player.guess < settled.player.guess || shot.letters_left < settled.letters_left,
      `the letter ${bee.letter} was taken: tries ${settled.player.guess} -> ${shot.player.guess}, ` +
          `letters left ${settled.letters_left} -> ${shot.letters_left}`);
  script.push(...await click(page, 300, 300, 'right'));  // pause
  const frames = 200;
  await stepTo(page, frames);
  const paused = await page.evaluate(() => glyphfall.state());
  assert.equal(paused.game_mode, 3, 'the right button pauses the game');

  const desktop = headlessRun('desktop', [native], script, frames);
  const line = await page.evaluate(() => glyphfall.traceLine());
  assert.equal(line, desktop.trace[frames - 1], 'the page is in the state the desktop program reaches');

  writeFileSync(path.join(shots, 'page-canvas.png'), await (await page.$('#game')).screenshot());
  // The page shows exactly the frame its program draws...
  const wasm = headlessRun(
      'node', [process.execPath, '--no-experimental-fetch', path.join(webBuild, 'glyphfall-node.js')], script,
      frames);
  assert.deepEqual(
      await canvasAgainst(page, wasm.shot), {pixels: 0, levels: 0}, `canvas against ${wasm.shot}`);
  // ...and that frame is the desktop's, but for a few pixels a level apart
  // (glyph edges; see the notes of the browser build).
  const off = await canvasAgainst(page, desktop.shot);
  assert.ok(off.levels <= 1 && off.pixels <= 16, `canvas against ${desktop.shot}: ${JSON.stringify(off)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the best score is kept in the browser across reloads', async () => {
  const page = await browser.newPage();
  const started = async () => {
    await page.waitForFunction(() => window.glyphfall && glyphfall.frame >= 1, {timeout: 60000});
    return (await page.evaluate(() => glyphfall.state())).player.best_sc;
  };
  // A best score of 12345 stored by an earlier visit is read at start-up...
  await page.goto(`${base}/page.js`);
  await page.evaluate(
      () => localStorage.setItem('glyphfall:file:/data/hiscore.dat', btoa('\x39\x30\x00\x00')));
  await page.goto(`${base}/index.html?stepped`);
  assert.equal(await started(), 12345);
  // ...and written back by the game itself when the page goes away.
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  assert.equal(await started(), 12345);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the menu settings are kept in the browser across reloads', async () => {
  const page = await browser.newPage();
  await page.goto(`${base}/page.js`);
  await page.evaluate(() => localStorage.clear());
  const attackMode = async () => {
    await page.waitForFunction(() => window.glyphfall && glyphfall.frame >= 1, {timeout: 60000});
    return (await page.evaluate(() => glyphfall.state())).attack_mode;
  };
  await page.goto(`${base}/index.html?stepped`);
  assert.equal(await attackMode(), 0, 'a first visit starts with Attack Mode off');
  await stepTo(page, 1);
  await click(page, 338, 305);  // past the splash
  await stepTo(page, 5);
  await click(page, 338, 340);  // "Attack Mode"
  await stepTo(page, 60);       // a change is written once it has held for 30 frames
  assert.equal(
      (await page.evaluate(() => glyphfall.state())).attack_mode, 1, 'the click turns Attack Mode on');
  const stored = await page.evaluate(
      () => Object.keys(localStorage)
                .filter((k) => k.endsWith('settings.ini'))
                .map((k) => atob(localStorage.getItem(k)))
                .join(''));
  assert.match(stored, /attack_mode\s*=\s*on/);
  await page.reload();
  assert.equal(await attackMode(), 1, 'the next visit starts with Attack Mode on');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
