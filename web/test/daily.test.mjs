// The daily challenge in the page: ?daily=DATE plays the desktop's daily
// game of that day frame for frame, ?daily alone plays today's (UTC), the
// "Daily challenge" button leads there, and a date that is not one gets one
// line while a normal game plays.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {serve, launch, native, shots, click, stepTo, headlessRun, openPage, started, state, PHONE_LANDSCAPE} from './driver.mjs';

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

test('?daily=DATE plays the desktop daily game of that day', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?daily=${DAY}&stepped`);
  await started(page);
  assert.equal(
      await page.$eval('#heading', (h) => (h.hidden ? '' : h.textContent)), `Daily Challenge ${DAY}`);
  assert.match(await page.title(), new RegExp(`Daily Challenge ${DAY}`));
  const script = [];
  await stepTo(page, 1);
  script.push(...await click(page, 338, 305));  // past the splash
  await stepTo(page, 5);
  script.push(...await click(page, 338, 305));  // "Start Game"
  await stepTo(page, 100);
  const playing = await state(page);
  assert.equal(playing.game_mode, 2, 'a daily game is being played');
  assert.equal(playing.daily, DAY);
  const bee = playing.lbees[0];
  script.push(...await click(page, Math.round(bee.x), Math.round(bee.y)));
  const frames = 240;
  await stepTo(page, frames);
  const desktop = headlessRun('daily-desktop', [native, '--daily', DAY], script, frames, 1);
  assert.equal(
      await page.evaluate(() => glyphfall.traceLine()), desktop.trace[frames - 1],
      'the page is in the state the desktop daily run reaches');
  writeFileSync(path.join(shots, 'daily-desktop.png'), await page.screenshot());
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('?daily alone plays today\'s game by the browser\'s clock in UTC', async () => {
  const page = await openPage(browser, PHONE_LANDSCAPE);
  await page.goto(`${base}/index.html?daily&stepped`);
  await started(page);
  const today = await page.evaluate(() => new Date().toISOString().slice(0, 10));
  assert.equal((await state(page)).daily, today);
  assert.equal(await page.$eval('#heading', (h) => h.textContent), `Daily Challenge ${today}`);
  writeFileSync(path.join(shots, 'daily-phone.png'), await page.screenshot());
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the Daily challenge button starts today\'s game; a normal game names no day', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?stepped`);
  await started(page);
  assert.equal((await state(page)).daily, undefined, 'a normal game is no daily one');
  assert.equal(await page.$eval('#heading', (h) => h.hidden), true);
  await Promise.all([page.waitForNavigation(), page.click('#daily')]);
  assert.match(page.url(), /\?daily$/);
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame >= 1, {timeout: 60000});
  assert.match((await page.evaluate(() => glyphfall.state())).daily, /^\d{4}-\d{2}-\d{2}$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a daily date that is not one gets one line and a normal game plays', async () => {
  for (const bad of ['2027-02-30', 'tomorrow', '1969-12-31', '2027-1-2', 'x'.repeat(5000)]) {
    const page = await openPage(browser);
    await page.goto(`${base}/index.html?stepped&daily=${encodeURIComponent(bad)}`);
    await started(page);
    const line = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
    assert.match(
        line, /^The daily challenge needs a date written YYYY-MM-DD/, `the line for ${bad.slice(0, 20)}`);
    assert.equal((await state(page)).daily, undefined);
    await stepTo(page, 1);
    await click(page, 338, 305);  // past the splash
    await stepTo(page, 5);
    await click(page, 338, 305);  // "Start Game"
    await stepTo(page, 100);
    assert.equal((await state(page)).game_mode, 2, `the page plays after ${bad.slice(0, 20)}`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
