// How the game sits on a phone and a tablet: at 360×640, 390×844 (device pixel
// ratio 3, touch) and 820×1180 the home screen, each home tab and a run are
// measured from the page's own elements (layout-probe.mjs): the game fills the
// window, anchored bars reach the edges, every reachable control is at least
// 44×44 CSS px, on screen and clear of the others, no text is under 12 CSS px
// or over other text or a control, and the in-run panel leaves the battle
// visible. A screenshot of each screen goes to artifacts/browser/.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { figures, layoutFaults, probe } from './layout-probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../artifacts/browser');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (existsSync(path.join(dir, name))) return path.join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic',
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
];

const DEVICES = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '820x1180', viewport: { width: 820, height: 1180 }, deviceScaleFactor: 1 },
];

let server;
let browser;
let base;

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  const s = await startServer({ port: 0, host: '127.0.0.1' });
  server = s.server;
  base = `http://127.0.0.1:${s.port}/`;
  browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
});

after(async () => {
  await browser?.close();
  server?.close();
});

const boxOf = (page, name) => page.evaluate((n) => {
  const w = window.thunderhold.widget(n);
  const el = w && window.thunderhold.element(w.id);
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height };
}, name);

async function press(page, name) {
  const b = await boxOf(page, name);
  assert.ok(b, `${name} is not on screen`);
  await page.mouse.click(b.x + b.w / 2, b.y + b.h / 2);
  await page.evaluate(() => window.thunderhold.advance(0.5));
}

// The screen now: no layout fault, and its picture kept.
async function judge(page, device, screen) {
  await page.waitForTimeout(100);
  const m = await probe(page);
  await page.screenshot({ path: path.join(artifacts, `layout-${device.name}-${screen}.png`) });
  const f = figures(m);
  console.log(`# ${device.name} ${screen}: smallest target ${f.smallestTarget.size.toFixed(1)} px ` +
    `(${f.smallestTarget.n}), smallest text ${f.smallestText.size.toFixed(1)} px (${f.smallestText.n})` +
    (f.enemyPx === null ? '' : `, enemies ${f.enemyPx.toFixed(1)} px tall`));
  assert.deepEqual(layoutFaults(m), [], `${device.name} ${screen}`);
  return m;
}

for (const device of DEVICES) {
  describe(`at ${device.name}`, () => {
    let context;
    let page;
    const problems = [];
    before(async () => {
      const { name: _, ...options } = device;
      context = await browser.newContext(options);
      page = await context.newPage();
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      page.on('console', (m) => {
        // The page's own warnings and errors (not the software GL driver's notes on screenshots).
        if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('GL Driver Message')) {
          problems.push(`console ${m.type()}: ${m.text()}`);
        }
      });
      await page.goto(`${base}?seed=21&manual=1`);
      await page.waitForFunction(() => window.thunderhold?.widget('btnStart'), null, { timeout: 30000 });
      await page.evaluate(() => window.thunderhold.advance(4));
      await page.waitForFunction(() => window.thunderhold.widget('panelCloud') === null, null, { timeout: 15000 });
    });
    after(async () => {
      await context?.close();
    });

    test('the home screen fills the window and its bars reach the edges', async () => {
      const m = await judge(page, device, 'home');
      assert.ok(m.usedShare > 0.99, `the game draws on ${(m.usedShare * 100).toFixed(0)}% of the window`);
      const top = await boxOf(page, 'topBarHome');
      const tabs = await boxOf(page, 'tabBar');
      assert.ok(Math.abs(top.y) < 1, `the top bar starts at ${top.y}`);
      assert.ok(Math.abs(tabs.y + tabs.h - m.vh) < 1, `the tab bar ends at ${tabs.y + tabs.h} of ${m.vh}`);
      assert.ok(tabs.w > m.vw - 1, 'the tab bar spans the width');
    });

    for (const tab of ['btnWorkshop', 'btnCards', 'btnMarket', 'btnHome']) {
      test(`the ${tab} tab is laid out for the thumb and the eye`, async () => {
        await press(page, tab);
        await page.evaluate(() => window.thunderhold.advance(0.5));
        await judge(page, device, tab);
      });
    }

    test('a run shows the battle above a panel of a third of the screen', async () => {
      await press(page, 'btnStart');
      await page.waitForFunction(() => window.thunderhold.widget('panelGame') !== null, null, { timeout: 5000 });
      for (let i = 0; i < 20; i++) {
        const f = await page.evaluate(() => window.thunderhold.advance(1));
        if (f.models.filter((x) => /^enemy\.\w+$/.test(x[1])).length >= 3) break;
      }
      const m = await judge(page, device, 'run');
      const panel = await boxOf(page, 'panelUpgradeingame');
      const banner = await page.evaluate(() => document.getElementById('banner').getBoundingClientRect().height);
      assert.ok(m.usedShare > 0.99 - banner / m.vh, `the battle draws on ${(m.usedShare * 100).toFixed(0)}%`);
      assert.ok(panel.h <= m.vh * 0.36, `the panel is ${panel.h.toFixed(0)} of ${m.vh} px tall`);
      assert.ok(Math.abs(panel.y + panel.h + banner - m.vh) < 1.5, 'the panel sits on the banner');
      // Its rows use the full width: some buy button reaches the right third.
      const buys = m.controls.filter((c) => c.n === 'btnBuy' || c.n === 'btnAd');
      assert.ok(buys.some((c) => c.r.x + c.r.w > m.vw * 0.7), 'every buy button sits in the left part');
      // The speed and pause column stands clear of it.
      for (const name of ['btnTimeUp', 'btnTimeDown', 'btnPause', 'btnOpenSettings']) {
        const b = await boxOf(page, name);
        assert.ok(b.y + b.h <= panel.y, `${name} reaches into the panel`);
      }
      assert.deepEqual(problems, []);
    });
  });
}
