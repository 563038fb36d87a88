// The page records every game as the desktop does and keeps the recordings
// in the browser's storage: a daily game recorded in the page replays on the
// desktop, state for state; the storage holds the last few runs and the best
// daily game of each recent day, within a size limit.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, mkdirSync, cpSync, readdirSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {root, shots, serve, launch, native, click, stepTo, openPage, started, QUIET_PAGE} from './driver.mjs';

const DAY = '2027-01-02';
let server, browser, base;

before(async () => {
  ({server, base} = await serve());
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('a daily game recorded in the page replays on the desktop', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}${QUIET_PAGE}`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${base}/index.html?daily=${DAY}&stepped`);
  await started(page);
  await stepTo(page, 1);
  await click(page, 338, 305);  // past the splash
  await stepTo(page, 5);
  await click(page, 338, 305);  // "Start Game"
  await stepTo(page, 100);
  const bee = (await page.evaluate(() => glyphfall.state())).lbees[0];
  await click(page, Math.round(bee.x), Math.round(bee.y));
  const seen = [];
  for (const frame of [120, 200, 240]) {
    await stepTo(page, frame);
    seen.push(await page.evaluate(() => glyphfall.traceLine()));
  }
  await stepTo(page, 302);  // the recording is written out at least at every digest (frame 299)
  // Leaving the page keeps the run.
  await page.goto(`${base}${QUIET_PAGE}`);
  const kept = await page.evaluate(() => {
    const games = JSON.parse(localStorage.getItem('glyphfall:games'));
    return {games, text: localStorage.getItem('glyphfall:game:' + games[0].id)};
  });
  assert.equal(kept.games.length, 1);
  assert.equal(kept.games[0].daily, DAY);
  assert.match(kept.text, new RegExp(`^glyphfall-recording 1\\n[^]*\\ndaily ${DAY}\\n`));

  const dir = mkdtempSync(path.join(tmpdir(), 'glyphfall-games-'));
  mkdirSync(path.join(dir, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(dir, 'data', f));
  writeFileSync(path.join(dir, 'page.rec'), kept.text);
  execFileSync(
      native,
      [
        '--replay', path.join(dir, 'page.rec'), '--headless', '--trace', path.join(dir, 'trace'), '--home',
        dir
      ],
      {stdio: ['ignore', 'ignore', 'inherit']});  // throws unless the status is 0
  const replayed = readFileSync(path.join(dir, 'trace'), 'utf8').split('\n').filter(Boolean);
  assert.ok(replayed.length > 240, `the replay reached frame ${replayed.length - 1}`);
  for (const line of seen) {
    const frame = JSON.parse(line).frame;
    assert.equal(replayed[frame], line, `the desktop replay at frame ${frame} is the page's game`);
  }
  // The kept game is in the page's list, and watching it plays it again.
  await page.goto(`${base}/index.html?stepped`);
  await started(page);
  await page.click('#kept');
  const links = await page.$$eval('#kept-list a', (list) => list.map((a) => a.textContent));
  assert.deepEqual(links, [`Daily ${DAY}: ${JSON.parse(seen[2]).player.score} \u2014 round 1`]);
  const href = await page.$eval('#kept-list a', (a) => a.href);
  await Promise.all([page.waitForNavigation(), page.click('#kept-list a')]);
  await started(page);
  assert.equal(await page.$eval('#watching', (w) => w.hidden), false, 'the kept game is being watched');
  await page.goto(`${href}&stepped`);  // the same, frame by frame
  await started(page);
  await stepTo(page, JSON.parse(seen[1]).frame + 1);
  assert.equal(
      await page.evaluate(() => glyphfall.traceLine()), seen[1], 'the watched game is the one played');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the storage keeps the last five runs and each recent day\'s best daily game', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?stepped`);
  await started(page);
  const result = await page.evaluate(() => {
    const memory = new Map();
    const store = {
      get: (k) => memory.get(k) ?? null,
      set: (k, v) => memory.set(k, v),
      remove: (k) => memory.delete(k)
    };
    const now = Date.UTC(2027, 0, 10, 12);
    const day = (n) => new Date(now - n * 86400000).toISOString().slice(0, 10);
    const games = [
      {id: 'old1', daily: day(8), score: 900},     // best of a day too long ago
      {id: 'd3best', daily: day(3), score: 800},   // the best of three days ago
      {id: 'd3worse', daily: day(3), score: 100},  //
      {id: 'd6', daily: day(6), score: 5},         // the oldest day kept
      {id: 'n1', daily: null, score: 50},
      {id: 'n2', daily: null, score: 60},
      {id: 'n3', daily: null, score: 70},
      {id: 'n4', daily: null, score: 80},
      {id: 'n5', daily: null, score: 90},
      {id: 'n6', daily: null, score: 10},
    ];
    const why = games.map(
        (g, i) =>
            keepGame(store, {...g, when: now - (games.length - i) * 1000, round: 1}, `text ${g.id}`, now));
    const kept = keptGames(store).map((g) => g.id);
    const texts = [...memory.keys()].filter((k) => k.startsWith('glyphfall:game:')).sort();
    const big = keepGame(
        store, {id: 'big', when: now, daily: null, score: 1, round: 1}, 'x'.repeat((1 << 20) + 1), now);
    store.set('glyphfall:games', '{broken');
    return {why, kept, texts, big, afterBroken: keptGames(store)};
  });
  assert.deepEqual(result.why, Array(10).fill(''));
  assert.deepEqual(result.kept, ['d3best', 'd6', 'n2', 'n3', 'n4', 'n5', 'n6']);
  assert.deepEqual(
      result.texts, result.kept.map((id) => 'glyphfall:game:' + id).sort(),
      'the recordings of dropped games go with them');
  assert.match(result.big, /^the recording is over 1048576 characters$/);
  assert.deepEqual(result.afterBroken, [], 'a list that cannot be read is an empty one');
  await page.close();
});

test('after a daily game the page offers its result to copy and its recording to save', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?daily=${DAY}&stepped`);
  await started(page);
  const downloads = mkdtempSync(path.join(tmpdir(), 'glyphfall-saved-'));
  const session = await page.createCDPSession();
  await session.send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  // Shots at the ring until the game is over, every try spent.
  const moves = [
    [1, 338, 305], [5, 338, 305], [100, 320, 98], [160, 462, 240], [220, 320, 382], [320, 178, 240],
    [400, 320, 98]
  ];
  for (const [frame, x, y] of moves) {
    await stepTo(page, frame);
    await click(page, x, y);
  }
  for (let frame = 420; frame < 3000 && (await page.evaluate(() => glyphfall.state().game_mode)) !== 5;
       frame += 20)
    await stepTo(page, frame);
  const over = await page.evaluate(() => glyphfall.state());
  assert.equal(over.game_mode, 5, 'the daily game is over');
  assert.equal(await page.$eval('#share', (s) => s.hidden), false, 'the page offers to share');
  const expected =
      `Glyphfall daily ${DAY}: ${over.player.score.toLocaleString('en')} \u2014 round ${over.player.level}`;
  assert.equal(await page.$eval('#share-text', (s) => s.textContent), expected);
  await page.evaluate(() => {
    window.copied = [];
    navigator.clipboard.writeText = (text) => {
      copied.push(text);
      return Promise.resolve();
    };
  });
  await page.click('#copy-result');
  assert.deepEqual(await page.evaluate(() => copied), [expected]);
  writeFileSync(path.join(shots, 'daily-share.png'), await page.screenshot());
  await stepTo(page, (await page.evaluate(() => glyphfall.frame)) + 70);  // a digest written out
  await page.click('#save-recording');
  const saved = path.join(downloads, `glyphfall-daily-${DAY}.rec`);
  for (let i = 0; i < 50 && !existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 100));
  const dir = mkdtempSync(path.join(tmpdir(), 'glyphfall-games-'));
  mkdirSync(path.join(dir, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(dir, 'data', f));
  execFileSync(
      native, ['--replay', saved, '--headless', '--state', path.join(dir, 'end.json'), '--home', dir],
      {stdio: ['ignore', 'ignore', 'inherit']});  // throws unless the status is 0
  const end = JSON.parse(readFileSync(path.join(dir, 'end.json'), 'utf8'));
  assert.equal(end.player.score, over.player.score, 'the saved game replays to the same score');
  assert.equal(end.game_mode, 5);
  assert.deepEqual(page.errors, []);
  await page.close();
});
