// The deployable copy (build-web/dist): only the page's files, each with
// its brotli and gzip copies served with the right Content-Encoding, and a
// service worker that lets the page load offline and gives way to a new
// build's files.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readdirSync, readFileSync, writeFileSync, cpSync, mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import {serve, launch, openPage, started, webBuild} from './driver.mjs';

const dist = path.join(webBuild, 'dist');
let browser;

before(async () => {
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
});

test('the deployable folder holds the page\'s files and nothing else', () => {
  const names = readdirSync(dist);
  const plain = names.filter((n) => !/\.(br|gz)$/.test(n));
  // Every file is named by the page, its scripts, its manifest or the program's loader.
  const referring = ['index.html', 'manifest.webmanifest', 'audio.js', 'glyphfall.js']
                        .map((f) => readFileSync(path.join(dist, f), 'utf8'))
                        .join('\n');
  for (const name of plain)
    assert.ok(name === 'index.html' || referring.includes(name), `${name} is not one of the page's files`);
  for (const name
           of ['index.html', 'glyphfall.js', 'glyphfall.wasm', 'glyphfall.data', 'sw.js', 'mixer-worklet.js'])
    assert.ok(plain.includes(name), `${name} is there`);
  assert.ok(!plain.some((n) => /node|test|\.o$|\.a$|CMake/.test(n)), `no build leftovers: ${plain}`);
  for (const name of plain.filter((n) => !n.endsWith('.png'))) {
    const bytes = readFileSync(path.join(dist, name));
    assert.deepEqual(
        zlib.brotliDecompressSync(readFileSync(path.join(dist, name + '.br'))), bytes, `${name}.br`);
    assert.deepEqual(zlib.gunzipSync(readFileSync(path.join(dist, name + '.gz'))), bytes, `${name}.gz`);
  }
  assert.deepEqual(
      names.filter((n) => /\.(br|gz)$/.test(n) && !plain.includes(n.replace(/\.(br|gz)$/, ''))), [],
      'no compressed copy without its file');
});

// A request with the path as written (no "..", resolved away).
function get(base, file, acceptEncoding) {
  const {hostname, port} = new URL(base);
  return new Promise((resolve, reject) => {
    http.get(
            {
              hostname,
              port,
              path: `/${file}`,
              headers: acceptEncoding ? {'Accept-Encoding': acceptEncoding} : {}
            },
            (res) => {
              const chunks = [];
              res.on('data', (c) => chunks.push(c));
              res.on(
                  'end',
                  () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
            })
        .on('error', reject);
  });
}

test('the server sends each file compressed as the browser accepts, with its type', async () => {
  const {base, server} = await serve(dist);
  try {
    const cases = [
      {accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync},
      {accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync},
      {accept: '', encoding: undefined, decode: (b) => b},
    ];
    const types = {
      'glyphfall.wasm': 'application/wasm',
      'index.html': 'text/html; charset=utf-8',
      'page.js': 'text/javascript'
    };
    for (const [file, type] of Object.entries(types)) {
      for (const c of cases) {
        const res = await get(base, file, c.accept);
        assert.equal(res.status, 200);
        assert.equal(res.headers['content-encoding'], c.encoding, `${file} for "${c.accept}"`);
        assert.equal(res.headers['content-type'], type);
        assert.deepEqual(
            c.decode(res.body), readFileSync(path.join(dist, file)), `${file} for "${c.accept}"`);
      }
    }
    assert.equal((await get(base, '../index.html')).status, 404, 'nothing outside the folder');
    assert.equal((await get(base, 'glyphfall-node.js')).status, 404, 'only the deployable files');
  } finally {
    server.kill();
  }
});

// Loads the page until the service worker controls it.
async function controlled(page, base) {
  await page.goto(`${base}/index.html?stepped`);
  await started(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await started(page);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 10000});
}

test('after a first visit the page loads offline, and a new build replaces the cached one', async () => {
  // A copy to change as a new build would; served plain, the compressed copies left out.
  const folder = mkdtempSync(path.join(tmpdir(), 'glyphfall-dist-'));
  cpSync(dist, folder, {recursive: true, filter: (f) => !/\.(br|gz)$/.test(f)});
  const plain = (f) => path.join(folder, f);
  const {base, server} = await serve(folder);
  const page = await openPage(browser);
  try {
    await controlled(page, base);
    await page.setOfflineMode(true);
    await page.reload();
    await started(page);
    assert.equal((await page.evaluate(() => glyphfall.state())).frame >= 1, true, 'the game runs offline');
    await page.setOfflineMode(false);

    // A new build: another page and another worker version.
    writeFileSync(
        plain('index.html'),
        readFileSync(plain('index.html'), 'utf8')
            .replace(
                '<title>Glyphfall</title>', '<title>Glyphfall</title><meta name="build" content="next">'));
    writeFileSync(
        plain('sw.js'),
        readFileSync(plain('sw.js'), 'utf8').replace(/^const VERSION = .*$/m, 'const VERSION = \'next\';'));
    await page.reload();  // finds the new worker, which takes over
    await page.waitForFunction(
        async () => (await caches.keys()).includes('glyphfall-next') && (await caches.keys()).length === 1,
        {timeout: 15000});
    await page.setOfflineMode(true);
    await page.reload();
    await started(page);
    assert.equal(
        await page.$eval('meta[name=build]', (m) => m.content).catch(() => 'the old one'), 'next',
        'the new build\'s page, offline');
    await page.setOfflineMode(false);
    assert.deepEqual(page.errors.filter((e) => !/^\d+ /.test(e)), []);
  } finally {
    await page.close();
    server.kill();
  }
});

test('a loading screen with a moving bar shows from the first paint until the first frame', async () => {
  const {base, server} = await serve(dist);
  const page = await openPage(browser);
  try {
    const session = await page.createCDPSession();
    await session.send(
        'Network.emulateNetworkConditions',
        {offline: false, latency: 100, downloadThroughput: 4e6 / 8, uploadThroughput: 4e6 / 8});
    await page.goto(`${base}/index.html?stepped`, {waitUntil: 'domcontentloaded'});
    const loading = () => page.evaluate(() => ({
                                          shown: !document.getElementById('loading').hidden,
                                          bar: parseFloat(document.getElementById('loading-bar').style.width),
                                          frame: window.glyphfall ? glyphfall.frame : 0,
                                        }));
    const first = await loading();
    assert.ok(first.shown && first.frame === 0, `shown before the first frame: ${JSON.stringify(first)}`);
    await page.waitForFunction(
        () => parseFloat(document.getElementById('loading-bar').style.width) > 50, {timeout: 60000});
    await started(page);
    const last = await loading();
    assert.ok(!last.shown && last.frame >= 1, `gone with the first frame: ${JSON.stringify(last)}`);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
    server.kill();
  }
});
