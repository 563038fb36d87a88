// The page in a real headless Chromium: it loads, the page's mouse and keys
// play the game (past the splash, a game started, a letter shot, a pause),
// the state the page offers says so, and the canvas shows exactly the frame
// the desktop program draws for the same input.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {serve, launch, native, shots, click, stepTo, headlessRun, nodeProgram} from './driver.mjs';

const SEED = 5;

let server, browser, base;

before(async () => {
  ({server, base} = await serve());
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

// How many canvas pixels differ from a PNG, and by how many levels at most.
async function canvasAgainst(page, file) {
  return page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const theirs = new OffscreenCanvas(640, 480).getContext('2d');
    theirs.drawImage(img, 0, 0);
    const a = theirs.getImageData(0, 0, 640, 480).data;
    const b = glyphfall.pixels();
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

  const desktop = headlessRun('desktop', [native], script, frames, SEED);
  const line = await page.evaluate(() => glyphfall.traceLine());
  assert.equal(line, desktop.trace[frames - 1], 'the page is in the state the desktop program reaches');

  writeFileSync(path.join(shots, 'page-canvas.png'), await (await page.$('#game')).screenshot());
  // The page shows exactly the frame its program draws...
  const wasm = headlessRun('node', nodeProgram(), script, frames, SEED);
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
