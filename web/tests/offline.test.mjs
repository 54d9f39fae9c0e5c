// The installed game: its manifest and icons, a start with no network once the
// service worker has kept the build, and the notice that offers a newer build
// without losing the save. Each test serves its own copy of the build, so one
// test can publish a "new version" without touching the others.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

import { CHROMIUM_ARGS, GamePage, artifacts, findChromium, money, newContext, saveAfter, seedSave } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(here, '../dist');

let browser;
const folders = [];

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
});

after(async () => {
  await browser?.close();
  for (const f of folders) rmSync(f, { recursive: true, force: true });
});

// A copy of the build served on its own port (the same port again after a restart keeps the origin).
function copyOfBuild() {
  const dir = mkdtempSync(path.join(tmpdir(), 'thunderhold-site-'));
  folders.push(dir);
  cpSync(dist, dir, { recursive: true });
  return dir;
}

// The game as built, on a port of its own (the tools core is not part of the build, and no test
// here needs it).
async function serve(dir, port = 0) {
  const s = await startServer({ port, host: '127.0.0.1', dir });
  return {
    port: s.port,
    base: `http://127.0.0.1:${s.port}/`,
    stop: () => new Promise((done) => {
      s.server.close(done);
    }),
  };
}

// A phone-sized page of the game on the player's core with time held (?manual=1): the test plays
// it with `advance`. `save`: the progress the page starts from.
async function openGame(base, query, { save = null } = {}) {
  const context = await newContext(browser, { viewport: { width: 390, height: 844 } });
  if (save) await seedSave(context, save);
  const g = await GamePage.open(context, base, query);
  await g.waitForWidget('btnStart');
  return { context, g, page: g.page };
}

// The service worker has kept every file of the build (installed and active).
const workerReady = (page) => page.evaluate(async () => {
  const worker = (await navigator.serviceWorker.ready).active;
  if (worker.state !== 'activated') {
    await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'activated' && done()));
  }
  return worker.state;
});

test('the manifest names the game and its icons are drawn at the sizes it gives', async () => {
  const site = await serve(copyOfBuild());
  const { context, g, page } = await openGame(site.base, 'seed=20');
  try {
    const href = await page.getAttribute('link[rel="manifest"]', 'href');
    const manifest = await page.evaluate(async (h) => {
      const r = await fetch(h);
      return { type: r.headers.get('content-type'), body: await r.json() };
    }, href);
    assert.match(manifest.type, /manifest\+json/);
    const m = manifest.body;
    assert.equal(m.name, '雷霆要塞');
    assert.equal(m.display, 'fullscreen');
    assert.equal(m.orientation, 'portrait');
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/i);
    assert.ok(m.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon for launchers that cut their own shape');
    const srcs = m.icons.map((i) => new URL(i.src, new URL(href, site.base)).href);
    for (const [i, icon] of m.icons.entries()) {
      if (icon.type !== 'image/png') continue;
      const size = await page.evaluate((src) => new Promise((done) => {
        const img = new Image();
        img.onload = () => done(`${img.naturalWidth}x${img.naturalHeight}`);
        img.onerror = () => done('broken');
        img.src = src;
      }), srcs[i]);
      assert.equal(size, icon.sizes, icon.src);
    }
    // The icons as a launcher shows them, for the eye.
    await page.evaluate((list) => {
      const row = document.createElement('div');
      row.id = 'icon-row';
      row.style.cssText = 'position:fixed;left:0;top:0;display:flex;flex-wrap:wrap;gap:12px;padding:12px;background:#fff;z-index:99';
      for (const src of list) {
        const img = document.createElement('img');
        img.src = src;
        img.style.cssText = 'width:160px;height:160px';
        row.appendChild(img);
      }
      document.body.appendChild(row);
    }, srcs);
    await page.waitForFunction(() => [...document.querySelectorAll('#icon-row img')].every((i) => i.complete));
    await page.locator('#icon-row').screenshot({ path: path.join(artifacts, 'app-icons.png') });
  } finally {
    await context.close();
    await site.stop();
  }
});

test('after one visit the game starts and plays a run with no network at all', async () => {
  const site = await serve(copyOfBuild());
  const { context, g, page } = await openGame(site.base, 'seed=21');
  try {
    assert.equal(await workerReady(page), 'activated');
    // No server, and the browser told it is offline.
    await site.stop();
    await context.setOffline(true);
    await g.reload();
    await g.waitForWidget('btnStart');
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page came from the worker');
    await g.waitForGone('panelCloud');
    await g.click('btnStart');
    await g.waitForWidget('panelGame');
    await g.playUntil((f) => f.widgets.some((w) => w.n === 'txtWaveCount' && w.on === 1 && w.lbl?.sp[0]?.[0] === '波次2'),
      { maxSeconds: 120, what: 'the first wave beaten offline' });
    await page.screenshot({ path: path.join(artifacts, 'offline-run.png') });
  } finally {
    await context.close();
  }
});

test('a newer build is offered quietly and switching to it keeps the save', async () => {
  const dir = copyOfBuild();
  let site = await serve(dir);
  // Progress of this version: thunder won, in the save.
  const { context, g, page } = await openGame(site.base, 'seed=22', { save: await saveAfter('call GameManager.GiveThunder 55') });
  try {
    assert.equal(await workerReady(page), 'activated');
    // The second visit runs under the worker, as the installed game always does.
    await g.reload();
    await g.waitForWidget('btnStart');
    assert.equal(money(await g.textOf('txtThunderAmountHome')), 255, 'the thunder of this version');
    await g.flush();
    // The next build: a page that differs, and a worker that lists it (as a real build does).
    const page1 = readFileSync(path.join(dir, 'index.html'), 'utf8');
    writeFileSync(path.join(dir, 'index.html'), page1.replace('<title>', '<meta name="build" content="next" /><title>'));
    const sw = readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const bumped = sw.replace(/(url:"index\.html",revision:")[0-9a-f]+"/, '$1next-build"');
    assert.notEqual(bumped, sw, 'the worker lists the page with a revision');
    writeFileSync(path.join(dir, 'sw.js'), bumped);
    // Their compressed copies of the old build go (the server would send those first).
    for (const f of ['index.html', 'sw.js']) {
      for (const ext of ['br', 'gz']) rmSync(path.join(dir, `${f}.${ext}`), { force: true });
    }
    await site.stop();
    site = await serve(dir, site.port);

    // The page looks for a new worker; the notice appears and the game goes on under it.
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForSelector('.update.on', { timeout: 60000 });
    assert.ok(await page.evaluate(() => window.thunderhold.widget('btnStart') !== null), 'the game is still there');
    await page.screenshot({ path: path.join(artifacts, 'update-notice.png') });
    const box = await page.locator('.update').boundingBox();
    assert.ok(box.height >= 44 && box.y >= 0, `the notice at ${JSON.stringify(box)}`);
    await Promise.all([page.waitForEvent('load'), page.locator('.update-now').click()]);
    await page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
    await g.waitForWidget('btnStart');
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=build]')?.content), 'next',
      'the new build is the one running');
    assert.equal(money(await g.textOf('txtThunderAmountHome')), 255, 'the thunder of the old version is there');
  } finally {
    await context.close();
    await site.stop();
  }
});
