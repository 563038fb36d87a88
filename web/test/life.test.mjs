// The page's life around the game: storage that throws or holds what
// cannot be read never stops the game; the end of the game shows an end
// screen whose "Play again" starts anew with the best score and settings
// kept; a page hidden during play comes back paused with its clock stopped.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {QUIET_PAGE, serve, launch, openPage, started, state, stepTo, click, pagePoint, shots, DESKTOP} from './driver.mjs';

let server, browser, base;

before(async () => {
  ({server, base} = await serve());
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

const HISCORE = 'glyphfall:file:/data/hiscore.dat';
const stored = (page) => page.evaluate(
    () => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

// Past the splash to the title, as a player clicks.
async function toTitle(page) {
  await started(page);
  await stepTo(page, 1);
  await click(page, 338, 305);
  await stepTo(page, 10);
  return state(page);
}

const storageCases = [
  {
    name: 'storage that throws',
    before: () => Object.defineProperty(
        window, 'localStorage', {get() { throw new DOMException('denied', 'SecurityError'); }}),
    check: async (page) => {
      assert.equal(
          await page.$eval('#unsaved', (e) => !e.hidden && e.offsetHeight > 0), true,
          'the page says files are not kept');
    }
  },
  {
    name: 'a stored value that is not base64',
    items: {[HISCORE]: '%%% not base64 %%%'},
    check: async (page) => {
      assert.equal((await state(page)).player.best_sc, 0, 'the file reads as missing');
      await page.evaluate((k) => localStorage.removeItem(k), HISCORE);
      await page.evaluate(() => glyphfall.module._web_save_files());
      assert.equal(
          atob((await stored(page))[HISCORE]).length, 4, 'the next save writes the file in its place');
    }
  },
  {
    name: 'a stored key naming a folder',
    items: {'glyphfall:file:/data': btoa('not a folder'), 'glyphfall:file:/': 'AAAA'},
    check: async (page) => {
      const keys = Object.keys(await stored(page));
      assert.ok(
          !keys.includes('glyphfall:file:/data') && !keys.includes('glyphfall:file:/'), `dropped: ${keys}`);
      assert.ok((await state(page)).music.playing, 'the sounds in /data are still there');
    }
  },
];

for (const c of storageCases) {
  test(`the game starts in spite of ${c.name}`, async () => {
    const page = await openPage(browser);
    await page.goto(base + QUIET_PAGE);
    await page.evaluate(() => localStorage.clear());
    if (c.items)
      await page.evaluate((items) => {
        for (const k in items) localStorage.setItem(k, items[k]);
      }, c.items);
    if (c.before) await page.evaluateOnNewDocument(c.before);
    await page.goto(`${base}/index.html?stepped`);
    const title = await toTitle(page);
    assert.equal(title.game_mode, 4, 'the title menu is reached');
    await c.check(page);
    assert.deepEqual(page.errors, []);
    await page.evaluate(() => {
      try {
        localStorage.clear();
      } catch (e) { /* the throwing case */
      }
    });
    await page.close();
  });
}

// Ways to end the game from the title: "Exit Game" and the Escape key.
const endings = [
  {name: '"Exit Game"', end: (page) => click(page, 338, 425)},
  {name: 'Escape', end: (page) => page.keyboard.press('Escape')},
];

for (const ending of endings) {
  test(
      `${
          ending
              .name} shows the end screen, and "Play again" a new game with the best score and settings kept`,
      async () => {
        const page = await openPage(browser, DESKTOP);
        await page.goto(base + QUIET_PAGE);
        await page.evaluate((k) => {
          localStorage.clear();
          localStorage.setItem(k, btoa('\x39\x30\x00\x00'));
        }, HISCORE);
        await page.goto(`${base}/index.html?stepped`);
        await toTitle(page);
        await click(page, 338, 340);  // "Attack Mode" on
        await stepTo(page, 20);
        await ending.end(page);
        await page.evaluate(() => {
          glyphfall.step(120);
        });  // the game ends on the way
        await page.waitForFunction(() => glyphfall.exited, {timeout: 10000});
        const screen =
            await page.$eval('#end', (e) => ({shown: !e.hidden && e.offsetHeight > 0, text: e.innerText}));
        assert.ok(
            screen.shown && /Thanks for playing/.test(screen.text) && /Play again/.test(screen.text),
            JSON.stringify(screen));
        writeFileSync(path.join(shots, 'end-screen.png'), await page.screenshot());
        const address = page.url();
        await page.tap('#again');
        await toTitle(page);
        const again = await state(page);
        assert.equal(page.url(), address, 'no reload');
        assert.equal(
            await page.evaluate(() => performance.getEntriesByType('navigation').length), 1, 'no reload');
        assert.deepEqual(
            [again.game_mode, again.player.best_sc, again.attack_mode], [4, 12345, 1],
            'a new game at the title, best score and Attack Mode kept');
        assert.equal(await page.$eval('#end', (e) => e.hidden), true, 'the end screen is gone');
        assert.deepEqual(page.errors, []);
        await page.evaluate(() => localStorage.clear());
        await page.close();
      });
}

// Hides the page as a browser does when another tab comes to the front.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
  Object.defineProperty(
      document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
  document.dispatchEvent(new Event('visibilitychange'));
  return glyphfall.state();
}, hidden);

test('a page hidden during play comes back paused, its clock where it stood', async () => {
  const page = await openPage(browser, DESKTOP);
  await page.goto(`${base}/index.html?seed=3`);  // in real time: the clock follows the page's clock
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame > 30, {timeout: 60000});
  const at = async (x, y) => page.mouse.click(...await pagePoint(page, x, y));
  await at(338, 305);  // past the splash
  await page.waitForFunction(() => glyphfall.state().game_mode === 4);
  await new Promise((r) => setTimeout(r, 300));
  await at(338, 305);  // "Start Game"
  await page.waitForFunction(
      () => glyphfall.state().game_mode === 2 && glyphfall.state().player.time < 60, {timeout: 10000});
  // Hidden just after a tick of the clock, so the next is a second away.
  const time = (await state(page)).player.time;
  await page.waitForFunction((t) => glyphfall.state().player.time < t, {timeout: 3000}, time);
  const hidden = await setHidden(page, true);
  await new Promise((r) => setTimeout(r, 2500));
  await setHidden(page, false);
  await page.waitForFunction(() => glyphfall.state().game_mode !== 2, {timeout: 3000}).catch(() => {});
  const back = await state(page);
  assert.equal(back.game_mode, 3, 'back in the pause menu');
  assert.equal(back.player.time, hidden.player.time, 'the clock stood still while hidden');
  // In the title menu it comes back as it was.
  await at(338, 425);  // "Quit This Game" in the pause menu
  await page.waitForFunction(() => glyphfall.state().game_mode === 4, {timeout: 5000});
  await setHidden(page, true);
  await new Promise((r) => setTimeout(r, 500));
  await setHidden(page, false);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await state(page)).game_mode, 4, 'the title stays the title');
  assert.deepEqual(page.errors, []);
  await page.close();
});
