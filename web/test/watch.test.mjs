// Watching recorded games in the page: a daily game recorded by the desktop
// replays in the node build and plays in the page's watch mode, at 4x, to
// the end the desktop reached, whatever the watcher clicks; pause holds it;
// a recording that is not one (or cannot be had) gets one line and the page
// plays a normal game.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, mkdirSync, cpSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {root, webBuild, serve, launch, native, nodeProgram, shots, click, stepTo, openPage, started, state, pagePoint, PHONE_LANDSCAPE} from './driver.mjs';

const DAY = '2027-01-02';
const FRAMES = 600;
let server, browser, base, dir, recording, desktopEnd;

function home() {
  const folder = mkdtempSync(path.join(tmpdir(), 'glyphfall-watch-'));
  mkdirSync(path.join(folder, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(folder, 'data', f));
  return folder;
}

before(async () => {
  // The deployable copy with recordings beside it, to be fetched from the same site.
  dir = home();
  const site = path.join(dir, 'site');
  cpSync(path.join(webBuild, 'dist'), site, {recursive: true});
  recording = path.join(site, 'daily.rec');
  execFileSync(
      native,
      [
        '--daily', DAY, '--headless', '--frames', String(FRAMES), '--script',
        path.join(root, 'web/test/scenes/ring-shots.script'), '--record', recording, '--state',
        path.join(dir, 'end.json'), '--home', dir
      ],
      {stdio: ['ignore', 'ignore', 'inherit']});
  desktopEnd = JSON.parse(readFileSync(path.join(dir, 'end.json'), 'utf8'));
  const text = readFileSync(recording, 'utf8');
  writeFileSync(path.join(site, 'junk.rec'), 'these are not the lines of a game\n');
  writeFileSync(path.join(site, 'truncated.rec'), text.slice(0, Math.floor(text.length / 2)) + 'x y z\n');
  writeFileSync(path.join(site, 'other-version.rec'), text.replace(/^version .*$/m, 'version 0.9.1'));
  writeFileSync(
      path.join(site, 'huge.rec'),
      'glyphfall-recording 1\n' +
          '#'.repeat(2 * 1024 * 1024));
  ({server, base} = await serve(site));
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('a desktop daily recording replays in the node build with status 0', () => {
  assert.equal(desktopEnd.game_mode, 5, 'the recorded daily game ends in game over');
  assert.equal(desktopEnd.daily, DAY);
  const [node, ...args] = nodeProgram();
  execFileSync(
      node,
      [
        ...args, '--replay', recording, '--headless', '--state', path.join(dir, 'node-end.json'), '--home',
        home()
      ],
      {stdio: ['ignore', 'ignore', 'inherit']});  // throws unless the status is 0
  const end = JSON.parse(readFileSync(path.join(dir, 'node-end.json'), 'utf8'));
  assert.deepEqual(end.player, desktopEnd.player);
});

test('the page watches the desktop daily game at 4x to its end, the watcher\'s clicks aside', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?replay=daily.rec`);
  await started(page);
  assert.equal(await page.$eval('#watching', (w) => w.hidden), false, 'the watch bar shows');
  await page.click('#watch-4x');
  // Clicks and keys of the watcher do nothing to the game.
  for (let i = 0; i < 5; ++i) {
    const [x, y] = await pagePoint(page, 100 + 80 * i, 300);
    await page.mouse.click(x, y);
    await page.keyboard.press('KeyA');
  }
  const began = Date.now();
  await page.waitForFunction(
      (frames) => glyphfall.frame >= frames, {timeout: 60000, polling: 50}, FRAMES - 5);
  const seconds = (Date.now() - began) / 1000;
  assert.ok(seconds < FRAMES / 60 / 2, `${FRAMES} frames at 4x took ${seconds} s`);
  writeFileSync(path.join(shots, 'watch-end.png'), await page.screenshot());
  const end = await state(page);
  assert.equal(end.game_mode, 5, 'the watched game is over');
  assert.equal(end.daily, DAY);
  assert.deepEqual(end.player, desktopEnd.player, 'the watched game ends as the desktop game did');
  const width = await page.$eval('#watch-progress', (p) => parseFloat(p.style.width));
  assert.ok(width > 95, `the bar shows the game nearly done: ${width}%`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('pause holds a watched game and play goes on; a chosen file is watched too', async () => {
  const page = await openPage(browser, PHONE_LANDSCAPE);
  await page.goto(`${base}/index.html`);
  await started(page);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#watch')]);
  await Promise.all([page.waitForNavigation(), chooser.accept([recording])]);
  assert.match(page.url(), /\?watch=file$/);
  await started(page);
  await page.click('#watch-pause');
  const held = await page.evaluate(() => glyphfall.frame);
  await new Promise((r) => setTimeout(r, 500));
  assert.ok(await page.evaluate(() => glyphfall.frame) <= held + 1, 'a paused game stays where it was');
  writeFileSync(path.join(shots, 'watch-paused-phone.png'), await page.screenshot());
  await page.click('#watch-pause');
  await page.waitForFunction((f) => glyphfall.frame > f + 30, {timeout: 10000}, held);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a recording of another version is watched with a line saying so', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?replay=other-version.rec`);
  await started(page);
  await page.click('#watch-4x');
  await page.waitForFunction(() => !document.getElementById('end').hidden, {timeout: 60000});
  assert.equal(await page.$eval('#end-text', (e) => e.textContent), 'The recorded game is over');
  // A state that differed from the recording would have replaced the line.
  assert.match(
      await page.$eval('#notice', (n) => n.textContent),
      /^the recording was made by version 0\.9\.1, this is /);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a recording that cannot be watched gets one line and the page plays a normal game', async () => {
  const cases = [
    {query: 'replay=junk.rec', line: /^This is not a Glyphfall recording/},
    {query: 'replay=truncated.rec', line: /line \d+/},
    {query: 'replay=huge.rec', line: /^The recording is over 2 MB/},
    {query: 'replay=missing.rec', line: /^The recording could not be fetched \(404\)/},
    {query: 'replay=http://192.0.2.1/a.rec', line: /^Only recordings from this site can be watched/},
    {query: 'watch=nosuchgame', line: /^That game is no longer kept/},
  ];
  for (const c of cases) {
    const page = await openPage(browser);
    await page.goto(`${base}/index.html?stepped&${c.query}`);
    await started(page);
    const line = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    assert.match(line, c.line, `${c.query}: ${line}`);
    assert.ok(!line.includes('\n'), 'one line');
    assert.equal(await page.$eval('#watching', (w) => w.hidden), true);
    await stepTo(page, 1);
    await click(page, 338, 305);  // past the splash
    await stepTo(page, 5);
    await click(page, 338, 305);  // "Start Game"
    await stepTo(page, 100);
    assert.equal((await state(page)).game_mode, 2, `${c.query}: the page plays`);
    const errors = page.errors.filter((e) => !e.includes('missing.rec'));
    assert.deepEqual(errors, []);
    await page.close();
  }
});
