// The browser build's program, run headless under node, must play exactly
// the game the desktop program plays: the same random seed and script give
// the same state trace, byte for byte.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, cpSync, mkdirSync, readdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
const webBuild = path.resolve(process.env.GLYPHFALL_WEB_BUILD || path.join(root, 'build-web'));
const native = path.resolve(process.env.GLYPHFALL_NATIVE || path.join(root, 'build', 'glyphfall'));

const scenes = [
  {script: 'ring-shots.script', frames: 600, seed: 7},
  {script: 'attack-wave.script', frames: 2800, seed: 11},
  {script: 'clock-runs-out.script', frames: 3700, seed: 3},
  // The daily challenge: its own options and seeds, from the date alone.
  {script: 'attack-wave.script', frames: 2800, seed: 11, daily: '2027-01-02'},
];

// A fresh home folder with the sounds, so neither run sees the other's best score.
function home() {
  const dir = mkdtempSync(path.join(tmpdir(), 'glyphfall-trace-'));
  mkdirSync(path.join(dir, 'data'));
  for (const f of readdirSync(path.join(root, 'data')).filter((n) => n.endsWith('.ogg')))
    cpSync(path.join(root, 'data', f), path.join(dir, 'data', f));
  return dir;
}

function run(command, prefix, scene) {
  const dir = home();
  const trace = path.join(dir, 'trace.jsonl');
  const args = [
    ...prefix, ...(scene.daily ? ['--daily', scene.daily] : []), '--headless', '--frames',
    String(scene.frames), '--seed', String(scene.seed), '--script', path.join(here, 'scenes', scene.script),
    '--trace', trace, '--home', dir
  ];
  execFileSync(command, args, {stdio: ['ignore', 'ignore', 'inherit'], maxBuffer: 1 << 26});
  return readFileSync(trace, 'utf8');
}

for (const scene of scenes) {
  test(`node trace equals the native trace: ${scene.script}${scene.daily ? ' daily' : ''}`, () => {
    const desktop = run(native, [], scene);
    const browser =
        run(process.execPath, ['--no-experimental-fetch', path.join(webBuild, 'glyphfall-node.js')], scene);
    const lines = desktop.split('\n').filter(Boolean);
    assert.equal(lines.length, scene.frames, 'the native run traced every frame');
    assert.ok(lines.some((l) => JSON.parse(l).game_mode === 2), 'the scene reaches play');
    assert.ok(
        lines.every((l) => JSON.parse(l).daily === scene.daily), 'a daily run names its day, no other does');
    const browserLines = browser.split('\n').filter(Boolean);
    const first = lines.findIndex((l, i) => l !== browserLines[i]);
    assert.equal(
        first, -1,
        `first differing frame ${first}:\n native ${lines[first]}\n node   ${browserLines[first]}`);
    assert.equal(browser, desktop);
  });
}
