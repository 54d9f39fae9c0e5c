// The installed game: its manifest and icons, a start with no network once the
// service worker has kept the build, and the notice that offers a newer build
// without losing the save. Each test serves its own copy of the build, so one
// test can publish a "new version" without touching the others.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

// (until the shared helpers land)
import { existsSync } from 'node:fs';
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (existsSync(path.join(dir, name))) return path.join(dir, name);
    }
  }
  throw new Error('no chromium');
}
const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic',
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
];

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(here, '../dist');
const artifacts = path.resolve(here, '../../artifacts/browser');

let browser;
const folders = [];

before(async () => {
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

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  return { context, page, problems };
}

const waitForWidget = (page, name) => page.waitForFunction(
  (n) => !!window.thunderhold && window.thunderhold.widget(n) !== null, name, { timeout: 30000 });

// Presses a shown widget where the page draws it.
async function click(page, name) {
  const box = await page.evaluate((n) => {
    const w = window.thunderhold.widget(n);
    const r = w && window.thunderhold.element(w.id)?.getBoundingClientRect();
    return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
  }, name);
  assert.ok(box, `${name} is not on screen`);
  await page.mouse.click(box.x, box.y);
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
  const { context, page, problems } = await newPage();
  try {
    await page.goto(site.base);
    await waitForWidget(page, 'btnStart');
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
    for (const icon of m.icons.filter((i) => i.type === 'image/png')) {
      const size = await page.evaluate((src) => new Promise((done) => {
        const img = new Image();
        img.onload = () => done(`${img.naturalWidth}x${img.naturalHeight}`);
        img.onerror = () => done('broken');
        img.src = src;
      }), new URL(icon.src, new URL(href, site.base)).href);
      assert.equal(size, icon.sizes, icon.src);
    }
    // The icons as a launcher shows them, for the eye.
    await page.evaluate((srcs) => {
      const row = document.createElement('div');
      row.id = 'icon-row';
      row.style.cssText = 'position:fixed;left:0;top:0;display:flex;gap:12px;padding:12px;background:#fff;z-index:99';
      for (const src of srcs) {
        const img = document.createElement('img');
        img.src = src;
        img.style.cssText = 'width:160px;height:160px';
        row.appendChild(img);
      }
      document.body.appendChild(row);
    }, m.icons.map((i) => new URL(i.src, new URL(href, site.base)).href));
    await page.waitForFunction(() => [...document.querySelectorAll('#icon-row img')].every((i) => i.complete));
    await page.locator('#icon-row').screenshot({ path: path.join(artifacts, 'app-icons.png') });
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await site.stop();
  }
});

test('after one visit the game starts and plays a run with no network at all', async () => {
  const site = await serve(copyOfBuild());
  const { context, page, problems } = await newPage();
  try {
    await page.goto(`${site.base}?seed=21`);
    await waitForWidget(page, 'btnStart');
    assert.equal(await workerReady(page), 'activated');
    // No server, and the browser told it is offline.
    await site.stop();
    await context.setOffline(true);
    await page.reload();
    await waitForWidget(page, 'btnStart');
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page came from the worker');
    await page.waitForFunction(() => window.thunderhold.widget('panelCloud') === null, null, { timeout: 15000 });
    await click(page, 'btnStart');
    await page.waitForFunction(() => window.thunderhold.widget('panelGame') !== null, null, { timeout: 5000 });
    let f;
    for (let t = 0; t < 120; t += 2) {
      f = await page.evaluate(() => window.thunderhold.advance(2));
      if (f.widgets.some((w) => w.n === 'txtWaveCount' && w.on === 1 && w.lbl?.sp[0]?.[0] === '波次2')) break;
      if (f.ad) await page.locator(await page.locator('.ad-claim').isVisible() ? '.ad-claim' : '.ad-close').click();
    }
    assert.ok(f.widgets.some((w) => w.n === 'txtWaveCount' && w.lbl?.sp[0]?.[0] === '波次2'),
      'the first wave was beaten offline');
    await page.screenshot({ path: path.join(artifacts, 'offline-run.png') });
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a newer build is offered quietly and switching to it keeps the save', async () => {
  const dir = copyOfBuild();
  let site = await serve(dir);
  const { context, page, problems } = await newPage();
  try {
    await page.goto(`${site.base}?seed=22`);
    await waitForWidget(page, 'btnStart');
    assert.equal(await workerReady(page), 'activated');
    // The second visit runs under the worker, as the installed game always does.
    await page.reload();
    await waitForWidget(page, 'btnStart');
    // Progress of this version: thunder won, written to the save.
    await page.evaluate(() => {
      window.thunderhold.core.script('call GameManager.GiveThunder 55\n');
      window.thunderhold.advance(0.1);
      window.thunderhold.core.flush();
    });
    // The next build: a page that differs, and a worker that lists it (as a real build does).
    const page1 = readFileSync(path.join(dir, 'index.html'), 'utf8');
    writeFileSync(path.join(dir, 'index.html'), page1.replace('<title>', '<meta name="build" content="next" /><title>'));
    const sw = readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const bumped = sw.replace(/(url:"index\.html",revision:")[0-9a-f]+"/, '$1next-build"');
    assert.notEqual(bumped, sw, 'the worker lists the page with a revision');
    writeFileSync(path.join(dir, 'sw.js'), bumped);
    await site.stop();
    site = await serve(dir, site.port);

    // The page looks for a new worker; the notice appears and the game goes on under it. (Headless
    // chromium under the test driver takes about a minute to fetch the new worker.)
    await page.evaluate(async () => (await navigator.serviceWorker.ready).update());
    await page.waitForSelector('.update.on', { timeout: 150000 });
    assert.ok(await page.evaluate(() => window.thunderhold.widget('btnStart') !== null), 'the game is still there');
    await page.screenshot({ path: path.join(artifacts, 'update-notice.png') });
    const box = await page.locator('.update').boundingBox();
    assert.ok(box.height >= 44 && box.y >= 0, `the notice at ${JSON.stringify(box)}`);
    await Promise.all([page.waitForEvent('load'), page.locator('.update-now').click()]);
    await waitForWidget(page, 'btnStart');
    assert.equal(await page.evaluate(() => document.querySelector('meta[name=build]')?.content), 'next',
      'the new build is the one running');
    assert.match(await page.evaluate(() => localStorage.getItem('thunderhold.save')), /\nF thunderamountkey \w+ 255 /);
    const thunder = await page.evaluate(() => {
      const w = window.thunderhold.widget('txtThunderAmountHome');
      return window.thunderhold.element(w.id).textContent;
    });
    assert.equal(Number(thunder.replace(/[^\d.]/g, '')), 255);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await site.stop();
  }
});
