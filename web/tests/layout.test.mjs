// How the game sits on a phone and a tablet: at 360×640, 390×844 (device pixel
// ratio 3, touch) and 820×1180 the home screen, each home tab and a run are
// measured from the page's own elements (layout-probe.mjs): the game fills the
// window, anchored bars reach the edges, every reachable control is at least
// 44×44 CSS px, on screen and clear of the others, no text is under 12 CSS px
// or over other text or a control, and the in-run panel leaves the battle
// visible. A screenshot of each screen goes to artifacts/browser/.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { artifacts, GamePage, newContext, launchForFile } from './helpers.mjs';
import { figures, layoutFaults, probe } from './layout-probe.mjs';

// Where enemies come from: the ring the battle's view must hold.
const spawnPoints = JSON.parse(readFileSync(
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../data/scene.json'), 'utf8')).spawnPoints;

const DEVICES = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '820x1180', viewport: { width: 820, height: 1180 }, deviceScaleFactor: 1 },
];

const host = launchForFile();

const boxOf = (page, name) => page.evaluate((n) => {
  const w = window.thunderhold.widget(n);
  const el = w && window.thunderhold.element(w.id);
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { x: r.x, y: r.y, w: r.width, h: r.height };
}, name);


// The screen now: no layout fault, and its picture kept.
async function judge(page, device, screen) {
  const m = await probe(page);
  await page.screenshot({ path: path.join(artifacts, `layout-${device.name}-${screen}.png`) });
  const f = figures(m);
  console.log(`# ${device.name} ${screen}: smallest target ${f.smallestTarget.size.toFixed(1)} px ` +
    `(${f.smallestTarget.n}), smallest text ${f.smallestText.size.toFixed(1)} px (${f.smallestText.n})` +
    (f.enemyPx === null ? '' : `, enemies ${f.enemyPx.toFixed(1)} px tall`));
  assert.deepEqual(layoutFaults(m), [], `${device.name} ${screen}`);
  return m;
}

// A landscape window: the widgets keep a portrait column in the middle, the battle fills the window.
test('a landscape window keeps a portrait column of widgets over a battle across the window', async () => {
  const context = await newContext(host.browser, { viewport: { width: 1280, height: 800 } });
  const g = await GamePage.open(context, host.base, 'seed=21');
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  const page = g.page;
  const m = await probe(page);
  await page.screenshot({ path: path.join(artifacts, 'layout-1280x800-home.png') });
  assert.ok(m.usedShare > 0.99, `the view covers ${(m.usedShare * 100).toFixed(0)}% of the window`);
  const bar = await boxOf(page, 'tabBar');
  assert.ok(Math.abs(bar.w - (800 * 1080) / 1920) < 2, `the column is ${bar.w.toFixed(0)} px wide`);
  assert.ok(Math.abs(bar.x + bar.w / 2 - 640) < 2, 'the column stands in the middle');
  assert.deepEqual(layoutFaults(m), []);
  await context.close();
});

for (const device of DEVICES) {
  describe(`at ${device.name}`, () => {
    let context;
    let g;
    let page;
    const warnings = [];
    before(async () => {
      const { name: _, ...options } = device;
      context = await newContext(host.browser, options);
      g = await GamePage.open(context, host.base, 'seed=21');
      page = g.page;
      // The page's own warnings too (not the software GL driver's notes on screenshots): the
      // core's debug lines are not warnings.
      page.on('console', (m) => {
        if (m.type() === 'warning' && !m.text().includes('GL Driver Message')) warnings.push(m.text());
      });
      await g.waitForWidget('btnStart');
      await g.waitForGone('panelCloud');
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

    if (device.name === '390x844') {
      test('every tap answers: a no from a control that cannot be used, a click from a silent one', async () => {
        const played = () => g.sounds();
        const before = (await played()).length;
        // The left arrow on the first map leads nowhere.
        const arrow = await g.frame().then((f) => f.widgets.find((w) => w.n === 'btnMapLeft' && w.on === 1));
        assert.equal(arrow.btn.ia, 0, 'the left arrow on the first map is not for use');
        await g.click('btnMapLeft');
        assert.ok((await played()).slice(before).includes('btn_refuse'), 'no "no" for the arrow at its end');
        // The vibration toggle has no sound of its own: the page clicks for it.
        await g.click('btnOpenSettingsHome');
        await g.advance(0.5);
        const mark = (await played()).length;
        await g.click('btnHapticToggleHome');
        for (let i = 0; i < 3; i++) await g.advance(1 / 30);
        assert.ok((await played()).slice(mark).includes('btn_tap_light'), 'the toggle made no sound');
        await g.click('btnHapticToggleHome');
        await g.click('btnCloseSettingsHome');
        await g.advance(0.5);
      });
    }

    for (const tab of ['btnWorkshop', 'btnCards', 'btnMarket', 'btnHome']) {
      test(`the ${tab} tab is laid out for the thumb and the eye`, async () => {
        await g.click(tab);
        await g.advance(1);
        await judge(page, device, tab);
      });
    }

    test('a run shows the battle above a panel of a third of the screen', async () => {
      await g.click('btnStart');
      await g.waitForWidget('panelGame', 5);
      await g.playUntil((f) => f.models.filter((x) => /^enemy\.\w+$/.test(x[1])).length >= 3,
        { maxSeconds: 30, chunk: 1, what: 'three enemies' });
      await g.advance(1);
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
      assert.deepEqual(warnings, []);
      // On the tall phone the first wave's enemies read at a glance and the whole spawn ring is
      // in view, over the panel.
      if (device.name !== '390x844') return;
      const f = figures(m);
      assert.ok(f.enemyPx >= 24, `enemies are drawn ${f.enemyPx} px tall`);
      for (const [x, y, z] of spawnPoints) {
        const at = await page.evaluate(([px, py, pz]) => window.thunderhold.screenOf(px, py, pz), [x, y, z]);
        assert.ok(at && at.x >= 0 && at.x <= m.vw && at.y >= 0 && at.y <= panel.y,
          `the spawn point (${x}, ${z}) is drawn at ${at ? `${at.x.toFixed(0)},${at.y.toFixed(0)}` : 'nowhere'}`);
      }
    });
  });
}
