// The page on phones and tablets, as a player meets it in headless Chromium
// with a phone's screen and touch: the picture's size, a round played by
// touch alone, gestures that must not scroll or navigate, storage that fails
// or holds junk, the end screen, a hidden page, a gamepad.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import path from 'node:path';
import {serve, launch, openPage, started, state, stepTo, waitingFrame, pagePoint, click, Fingers, sameAsDesktop, shots, PHONE_PORTRAIT, PHONE_LANDSCAPE, DESKTOP,} from './driver.mjs';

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

const pictureBox = (page) => page.$eval('#game', (c) => {
  const r = c.getBoundingClientRect();
  return {
    left: r.left,
    top: r.top,
    width: r.width,
    height: r.height,
    canvasWidth: c.width,
    rendering: getComputedStyle(c).imageRendering
  };
});

// Window (CSS pixels) and device pixel ratio -> the picture's CSS size and
// the canvas it is drawn on (the whole-number enlargement).
const sizes = [
  {
    name: 'phone, portrait',
    viewport: PHONE_PORTRAIT,
    width: 390,
    height: 292,
    canvas: 1280,
    rendering: 'auto'
  },
  {
    name: 'phone, landscape',
    viewport: PHONE_LANDSCAPE,
    width: 520,
    height: 390,
    canvas: 1920,
    rendering: 'auto'
  },
  {
    name: 'small phone, portrait',
    viewport: {width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    width: 320,
    height: 240,
    canvas: 640,
    rendering: 'pixelated'
  },
  {
    name: 'desktop at twice',
    viewport: DESKTOP,
    width: 1280,
    height: 960,
    canvas: 640,
    rendering: 'pixelated'
  },
  {
    name: 'desktop, wide',
    viewport: {width: 1280, height: 800, deviceScaleFactor: 1},
    width: 1066,
    height: 800,
    canvas: 1280,
    rendering: 'auto'
  },
  {
    name: 'full HD',
    viewport: {width: 1920, height: 1080, deviceScaleFactor: 1},
    width: 1440,
    height: 1080,
    canvas: 1920,
    rendering: 'auto'
  },
  {
    name: 'a tenth short of whole',
    viewport: {width: 700, height: 500, deviceScaleFactor: 1},
    width: 640,
    height: 480,
    canvas: 640,
    rendering: 'pixelated'
  },
];

test('the picture fills the window with its shape kept, enlarged the sharp way', async () => {
  const page = await openPage(browser);
  await page.goto(`${base}/index.html?stepped&seed=${SEED}`);
  await started(page);
  await stepTo(page, 20);
  for (const size of sizes) {
    await page.setViewport(size.viewport);
    await page
        .waitForFunction(
            (w) => Math.abs(document.getElementById('game').getBoundingClientRect().width - w) < 1,
            {timeout: 5000}, size.width)
        .catch(() => {});
    const box = await pictureBox(page);
    assert.ok(
        Math.abs(box.width - size.width) < 1 && Math.abs(box.height - size.height) < 1,
        `${size.name}: ${box.width}x${box.height}, not ${size.width}x${size.height}`);
    assert.equal(box.canvasWidth, size.canvas, `${size.name}: the canvas's enlargement`);
    assert.equal(box.rendering, size.rendering, size.name);
    const view = size.viewport;
    assert.ok(
        Math.abs(box.left * 2 + box.width - view.width) < 1.5 &&
            Math.abs(box.top * 2 + box.height - view.height) < 1.5,
        `${size.name}: centred`);
    // An enlarged canvas holds each game pixel as a square of equal pixels.
    const off = await page.evaluate(() => {
      const c = document.getElementById('game'), k = c.width / 640;
      const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, frame = glyphfall.pixels();
      let wrong = 0;
      for (let y = 0; y < c.height; y += 7)
        for (let x = 0; x < c.width; x += 5) {
          const a = (y * c.width + x) * 4, b = (Math.floor(y / k) * 640 + Math.floor(x / k)) * 4;
          if (shown[a] !== frame[b] || shown[a + 1] !== frame[b + 1] || shown[a + 2] !== frame[b + 2])
            ++wrong;
        }
      return wrong;
    });
    assert.equal(off, 0, `${size.name}: canvas pixels that are not their game pixel`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

for (const [orientation, viewport] of [['portrait', PHONE_PORTRAIT], ['landscape', PHONE_LANDSCAPE]]) {
  test(`a round played by touch alone, ${orientation}`, async () => {
    const page = await openPage(browser, viewport);
    await page.goto(`${base}/index.html?stepped&seed=${SEED}`);
    await started(page);
    const fingers = new Fingers(page);
    const script = [];
    const tap = async (x, y) => {
      const frame = await waitingFrame(page);
      await fingers.tap([await pagePoint(page, x, y)]);
      script.push(`${frame} move ${x} ${y}`, `${frame} click left`);
    };
    await stepTo(page, 1);
    await tap(338, 305);  // past the splash
    await stepTo(page, 5);
    assert.equal((await state(page)).game_mode, 4, 'a tap leaves the splash for the title');
    await tap(338, 305);  // "Start Game"
    await stepTo(page, 100);
    const settled = await state(page);
    assert.equal(settled.game_mode, 2, 'a tap on "Start Game" starts a game');

    // A drag moves the ship across without a shot.
    const route = [[100, 400], [160, 390], [240, 380], [320, 370], [420, 360], [520, 350]];
    let frame = await waitingFrame(page);
    await fingers.down([await pagePoint(page, ...route[0])]);
    script.push(`${frame} move ${route[0][0]} ${route[0][1]}`);
    for (const p of route.slice(1)) {
      await stepTo(page, ++frame);
      await fingers.move([await pagePoint(page, ...p)]);
      script.push(`${frame} move ${p[0]} ${p[1]}`);
    }
    await stepTo(page, frame + 1);
    await fingers.up();
    await stepTo(page, frame + 40);
    const dragged = await state(page);
    assert.ok(
        Math.abs(dragged.player.x - 520) < 30, `the ship followed the finger to x 520: ${dragged.player.x}`);
    assert.equal(dragged.player.guess, settled.player.guess, 'a drag shoots nothing');
    assert.equal(dragged.letters_left, settled.letters_left, 'a drag shoots nothing');

    // A tap on a letter bee shoots it.
    const bee = dragged.lbees[0];
    await tap(Math.round(bee.x), Math.round(bee.y));
    await stepTo(page, frame + 100);
    const shot = await state(page);
    assert.ok(
        shot.player.guess < dragged.player.guess || shot.letters_left < dragged.letters_left,
        `the tapped letter ${bee.letter} was taken`);

    // Two fingers pause and resume, as the right button does.
    const twoFingers = async () => {
      const at = await waitingFrame(page);
      await fingers.tap([await pagePoint(page, 200, 300), await pagePoint(page, 400, 300)]);
      script.push(`${at} click right`);
    };
    await twoFingers();
    await stepTo(page, frame + 110);
    assert.equal((await state(page)).game_mode, 3, 'a two-finger tap pauses');
    await twoFingers();
    await stepTo(page, frame + 120);
    assert.equal((await state(page)).game_mode, 2, 'a second two-finger tap resumes');

    // The pause button sits beside the picture, not over it, and pauses.
    const button = await page.$eval('#pause', (b) => {
      const r = b.getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    const box = await pictureBox(page);
    const outside = button[2] <= box.left || button[0] >= box.left + box.width || button[3] <= box.top ||
        button[1] >= box.top + box.height;
    assert.ok(outside, `the pause button ${button} lies outside the picture ${JSON.stringify(box)}`);
    let at = await waitingFrame(page);
    await fingers.tap([[(button[0] + button[2]) / 2, (button[1] + button[3]) / 2]]);
    script.push(`${at} click right`);
    await stepTo(page, frame + 130);
    assert.equal((await state(page)).game_mode, 3, 'the pause button pauses');
    writeFileSync(path.join(shots, `touch-${orientation}-paused.png`), await page.screenshot());
    await tap(338, 305);  // "Resume Game"
    const frames = frame + 140;
    await stepTo(page, frames);
    assert.equal((await state(page)).game_mode, 2, 'a tap on "Resume Game" resumes');

    const {line, desktop} = await sameAsDesktop(page, `touch-${orientation}`, script, frames, SEED);
    assert.equal(line, desktop, 'touch plays exactly the clicks and moves of the desktop');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('no gesture scrolls, zooms, selects or navigates', async () => {
  const page = await openPage(browser, PHONE_PORTRAIT);
  await page.goto(`${base}/index.html?stepped&seed=1`);  // a page to go back to
  const address = `${base}/index.html?stepped&seed=${SEED}`;
  await page.goto(address);
  await started(page);
  // Whether the page kept the browser from acting on each touch event.
  await page.evaluate(() => {
    window.unhandled = [];
    for (const type of ['touchstart', 'touchmove', 'touchend'])
      window.addEventListener(type, (e) => {
        if (!e.defaultPrevented) unhandled.push(type);
      });
  });
  const fingers = new Fingers(page);
  // A swipe in from the left edge, the back gesture of phones...
  await fingers.down([[2, 400]]);
  for (let x = 20; x <= 380; x += 40) await fingers.move([[x, 400]]);
  await fingers.up();
  // ...a swipe down, a pinch, a long press.
  await fingers.down([[200, 100]]);
  for (let y = 140; y <= 800; y += 60) await fingers.move([[200, y]]);
  await fingers.up();
  await fingers.down([[180, 420], [210, 420]]);
  for (let d = 40; d <= 160; d += 40) await fingers.move([[180 - d, 420 - d], [210 + d, 420 + d]]);
  await fingers.up();
  await fingers.down([[200, 400]]);
  await new Promise((r) => setTimeout(r, 1200));
  await fingers.up();
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(page.url(), address, 'the address is as it was');
  const after = await page.evaluate(() => ({
                                      unhandled,
                                      scroll: [scrollX, scrollY],
                                      zoom: visualViewport.scale,
                                      selection: String(getSelection()),
                                      style: [
                                        getComputedStyle(document.body).touchAction,
                                        getComputedStyle(document.documentElement).overscrollBehaviorX,
                                        getComputedStyle(document.body).userSelect
                                      ],
                                    }));
  assert.deepEqual(
      after, {unhandled: [], scroll: [0, 0], zoom: 1, selection: '', style: ['none', 'none', 'none']});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a gamepad aims, shoots and pauses, and can be unplugged and plugged in again', async () => {
  const page = await openPage(browser, PHONE_LANDSCAPE);
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, value: 0}));
    window.pad =
        {id: 'a test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons};
    window.padPlugged = true;
    navigator.getGamepads = () => [window.padPlugged ? window.pad : null, null, null, null];
  });
  await page.goto(`${base}/index.html?stepped&seed=${SEED}`);
  await started(page);
  const script = [];
  let frame = await waitingFrame(page);
  // Each step: what the pad does from a frame on, and the script's lines.
  const set = (change) => page.evaluate(change);
  const press = async (button) => {
    const at = await waitingFrame(page);
    await set(`pad.buttons[${button}].pressed = true`);
    await stepTo(page, at + 1);
    await set(`pad.buttons[${button}].pressed = false`);
    script.push(`${at} joy button ${button}`);
  };
  const hold = async (x, y, frames, how = `pad.axes[0] = ${x}; pad.axes[1] = ${y}`) => {
    const at = await waitingFrame(page);
    await set(how);
    script.push(`${at} joy axis ${x} ${y}`);
    await stepTo(page, at + frames);
  };
  script.push('0 joy axis 0 0');  // attached from the start, as the page's pad is
  await stepTo(page, 2);
  await press(0);  // past the splash
  await stepTo(page, 5);
  await press(0);  // "Start Game", under the pointer the title put there
  await stepTo(page, 100);
  const settled = await state(page);
  assert.equal(settled.game_mode, 2, 'A starts a game');
  await hold(1, 0, 20);  // the stick right
  const right = await state(page);
  assert.ok(
      right.player.x > settled.player.x + 50,
      `the stick moved the ship right: ${settled.player.x} -> ${right.player.x}`);
  await hold(-1, 0, 20, 'pad.axes[0] = 0; pad.buttons[14].pressed = true');  // the D-pad left
  await hold(0, 0, 1, 'pad.buttons[14].pressed = false');
  const left = await state(page);
  assert.ok(
      left.player.x < right.player.x - 50,
      `the D-pad moved the ship left: ${right.player.x} -> ${left.player.x}`);
  await hold(0.5, 0, 20);  // half over: nothing
  assert.equal((await state(page)).player.x, left.player.x, 'a stick half over leaves the ship where it is');
  await hold(0, 0, 1);
  await press(0);
  await stepTo(page, (await waitingFrame(page)) + 5);
  const shot = await state(page);
  assert.ok(shot.sounds.some((s) => /shoot/.test(s.name) && s.frame > left.frame), 'A shoots');
  await press(1);
  await stepTo(page, (await waitingFrame(page)) + 5);
  assert.equal((await state(page)).game_mode, 3, 'B pauses');
  await press(1);
  await stepTo(page, (await waitingFrame(page)) + 5);
  assert.equal((await state(page)).game_mode, 2, 'B resumes');
  // Unplugged, the held stick moves nothing; plugged in again, it does.
  frame = await waitingFrame(page);
  await set('padPlugged = false; pad.axes[0] = 1');
  script.push(`${frame} joy axis 0 0`);
  await stepTo(page, frame + 20);
  const unplugged = await state(page);
  await hold(1, 0, 20, 'padPlugged = true');
  const replugged = await state(page);
  assert.ok(
      replugged.player.x > unplugged.player.x + 50,
      `the pad works again: ${unplugged.player.x} -> ${replugged.player.x}`);
  const frames = await waitingFrame(page);
  const {line, desktop} = await sameAsDesktop(page, 'gamepad', script, frames, SEED);
  assert.equal(line, desktop, 'the pad plays exactly the joystick of the desktop');
  assert.deepEqual(page.errors, []);
  await page.close();
});
