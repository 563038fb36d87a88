// What the page's tests share: the server of the deployable folder, a
// headless Chromium, the desktop program's headless runs, and the moves of
// a player by mouse or touch on the stepped game.
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, mkdirSync, cpSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const root = path.resolve(here, '../..');
export const webBuild = path.resolve(process.env.GLYPHFALL_WEB_BUILD || path.join(root, 'build-web'));
export const native = path.resolve(process.env.GLYPHFALL_NATIVE || path.join(root, 'build', 'glyphfall'));
export const shots = path.resolve(process.env.GLYPHFALL_WEB_SHOTS || path.join(webBuild, 'test-shots'));

export const PHONE_PORTRAIT = {
  width: 390,
  height: 844,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true
};
export const PHONE_LANDSCAPE = {
  width: 844,
  height: 390,
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  isLandscape: true
};
export const DESKTOP = {
  width: 1280,
  height: 960,
  deviceScaleFactor: 1
};

// Serves a folder (the deployable copy unless told) on 127.0.0.1; resolves
// with { base, server }.
export function serve(folder = path.join(webBuild, 'dist')) {
  const server = spawn(
      'python3', [path.join(root, 'web/serve.py'), folder, '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (d) => {
      const m = /http:\/\/[^\s]+/.exec(String(d));
      if (m) resolve({base: m[0], server});
    });
    server.on('exit', () => reject(new Error('the server ended')));
  });
}

// Chromium's sandbox cannot start as root, and only there is it left out.
export function launch() {
  const args = ['--autoplay-policy=no-user-gesture-required', '--disable-gpu', '--window-size=1280,960'];
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  mkdirSync(shots, {recursive: true});
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: DESKTOP
  });
}

// A page that collects its errors (script errors, failed requests).
export async function openPage(browser, viewport = DESKTOP) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  // (A file that is not a page, opened to reach the page's storage, has the
  // browser ask for /favicon.ico.)
  page.on('response', (r) => {
    if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) page.errors.push(`${r.status()} ${r.url()}`);
  });
  return page;
}

// Where a page's storage is reached with no game running to write into it.
export const QUIET_PAGE = '/manifest.webmanifest';

export async function started(page) {
  await page.waitForFunction(() => window.glyphfall && glyphfall.frame >= 1, {timeout: 60000});
}

export const state = (page) => page.evaluate(() => glyphfall.state());

export async function stepTo(page, frame) {
  const now = await page.evaluate(() => glyphfall.waitingFrame());
  if (frame > now) await page.evaluate((n) => glyphfall.step(n), frame - now);
}

export const waitingFrame = (page) => page.evaluate(() => glyphfall.waitingFrame());

// The page coordinates (CSS pixels) of the middle of game pixel (x, y).
export async function pagePoint(page, x, y) {
  const box = await page.$eval('#game', (c) => {
    const r = c.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  return [box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480];
}

// Clicks game pixel (x, y) while the stepped game waits, so the click
// belongs to the next frame; returns the script lines of the same input.
export async function click(page, x, y, button = 'left') {
  const frame = await waitingFrame(page);
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.click(px, py, {button});
  return [`${frame} move ${x} ${y}`, `${frame} click ${button}`];
}

// Touches through the browser's own input pipeline; points are page
// coordinates, one [x, y] per finger.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.session = null;
  }
  async send(type, points) {
    if (!this.session) this.session = await this.page.createCDPSession();
    await this.session.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([x, y], id) => ({x, y, id, radiusX: 2, radiusY: 2, force: 1})),
    });
  }
  down(points) { return this.send('touchStart', points); }
  move(points) { return this.send('touchMove', points); }
  up() { return this.send('touchEnd', []); }
  async tap(points) {
    await this.down(points);
    await this.up();
  }
}

// Runs a program (the desktop's, or the browser build's under node) headless
// on the same input; returns its trace lines and the last frame as a PNG.
export function headlessRun(name, command, script, frames, seed) {
  const dir = mkdtempSync(path.join(tmpdir(), 'glyphfall-page-'));
  mkdirSync(path.join(dir, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(dir, 'data', f));
  writeFileSync(path.join(dir, 'script'), script.join('\n') + '\n');
  writeFileSync(path.join(shots, `${name}-script.txt`), script.join('\n') + '\n');
  const shot = path.join(shots, `${name}.png`);
  execFileSync(
      command[0],
      [
        ...command.slice(1), '--headless', '--frames', String(frames), '--seed', String(seed), '--script',
        path.join(dir, 'script'), '--trace', path.join(dir, 'trace'), '--shot', `${frames - 1}:${shot}`,
        '--home', dir
      ],
      {stdio: 'inherit'});
  return {trace: readFileSync(path.join(dir, 'trace'), 'utf8').split('\n').filter(Boolean), shot};
}

export const nodeProgram =
    () => [process.execPath, '--no-experimental-fetch', path.join(webBuild, 'glyphfall-node.js')];

// The page's state at the frame on show is the one the desktop program
// reaches on the same script.
export async function sameAsDesktop(page, name, script, frames, seed) {
  const desktop = headlessRun(name, [native], script, frames, seed);
  const line = await page.evaluate(() => glyphfall.traceLine());
  return {line, desktop: desktop.trace[frames - 1]};
}
