// Lists that hold more than their space: with every group of the workshop and of the in-run
// panel open and every card unlocked, at 360×640, 390×844 and 820×1180, each list stays in its
// space (clear of the tab bar), a finger's drag brings its last row into view without pressing
// anything on the way, that row's buy button then buys, a row scrolled out of view cannot be
// tapped, and every control in view is a thumb's size and clear of the others.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { artifacts, GamePage, launch, newContext, saveAfter, seedSave } from './helpers.mjs';
import { figures, layoutFaults, probe } from './layout-probe.mjs';

const DEVICES = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '820x1180', viewport: { width: 820, height: 1180 }, deviceScaleFactor: 1 },
];

// Every workshop step taken (so every in-run group open too), every card unlocked, and plenty
// of thunder.
const UNLOCK_ALL = [
  'save-set atkUnlockedKey int 4', 'save-set defUnlockedKey int 7', 'save-set utilUnlockedKey int 4',
  ...[0, 1, 2, 3].map((i) => `save-set atkItemParentStatusKey${i} int 1`),
  ...[0, 1, 2, 3, 4, 5, 6].map((i) => `save-set defItemParentStatusKey${i} int 1`),
  ...[0, 1, 2, 3].map((i) => `save-set utilItemParentStatusKey${i} int 1`),
  ...Array.from({ length: 21 }, (_, i) => `save-set cardStatusKey${i} int 1`),
  'save-set cardUnlockCountkey int 21',
  'save-set thunderamountkey float 1000000000',
  '',
].join('\n');

let host;
let save;

before(async () => {
  host = await launch();
  save = await saveAfter(UNLOCK_ALL);
});

after(async () => {
  await host?.close();
});

// Runs in the page: the shown list (the clipping widget with a scroll state) under the widget
// named `screen` and then `page`, its box, its scroll state, and its buy buttons with their rows'
// boxes, in list order.
function listOn([screen, page]) {
  const th = window.thunderhold;
  const f = th.frame();
  const byId = new Map(f.widgets.map((w) => [w.id, w]));
  const drawn = (w) => {
    for (let p = w; p; p = byId.get(p.p)) if (p.on !== 1) return false;
    return true;
  };
  const under = (w, name) => {
    for (let p = byId.get(w.p); p; p = byId.get(p.p)) if (p.n === name) return true;
    return false;
  };
  const within = (w, id) => {
    for (let p = byId.get(w.p); p; p = byId.get(p.p)) if (p.id === id) return true;
    return false;
  };
  const box = (id) => {
    const r = th.element(id).getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  };
  const list = f.widgets.find((w) => w.clip === 1 && w.scr && drawn(w) && under(w, screen) &&
    (w.n === page || under(w, page)));
  if (!list) return null;
  const buys = f.widgets.filter((w) => w.n === 'btnBuy' && drawn(w) && within(w, list.id))
    .map((w) => ({ id: w.id, box: box(w.id), row: box(w.p) }));
  return { id: list.id, box: box(list.id), offset: list.scr[0], content: list.scr[1], buys };
}

const state = (g, screen, page) => g.page.evaluate(listOn, [screen, page]);
const bottom = (b) => b.y + b.h;
const insideBox = (b, outer) => b.y >= outer.y - 0.5 && bottom(b) <= bottom(outer) + 0.5;
const boxOf = (g, name) => g.page.evaluate((n) => {
  const w = window.thunderhold.widget(n);
  const r = w && window.thunderhold.element(w.id).getBoundingClientRect();
  return r ? { x: r.x, y: r.y, w: r.width, h: r.height } : null;
}, name);

// Drags the list with the mouse from low in its box to high (`up`), or back, in small moves.
async function drag(g, list, up = true) {
  const x = list.box.x + list.box.w * 0.5;
  const [from, to] = [list.box.y + list.box.h * 0.85, list.box.y + list.box.h * 0.15];
  const [y0, y1] = up ? [from, to] : [to, from];
  await g.page.mouse.move(x, y0);
  await g.page.mouse.down();
  await g.page.mouse.move(x, y1, { steps: 8 });
  await g.page.mouse.up();
  await g.advance(1 / 30);
}

// Drags until the list shows its end; the list then.
async function dragToEnd(g, screen, page) {
  let s = await state(g, screen, page);
  for (let i = 0; i < 30 && s.offset < s.content - s.box.h / (await scale(g)) - 0.5; i++) {
    await drag(g, s);
    s = await state(g, screen, page);
  }
  return s;
}

// CSS pixels per reference pixel.
const scale = (g) => g.page.evaluate(() => document.getElementById('ui').getBoundingClientRect().width / 1080);

async function judge(g, device, what) {
  const m = await probe(g.page);
  await g.page.screenshot({ path: path.join(artifacts, `scroll-${device.name}-${what}.png`) });
  const f = figures(m);
  assert.deepEqual(layoutFaults(m), [], `${device.name} ${what}`);
  return f;
}

// The thunder the player has, as the save holds it; the run's coins, as the tools core reads them.
const thunderOf = (g) => () => g.saved('thunderamountkey');
const coinsOf = (g) => async () => Number((await g.script('print GameManager.coinAmount\n')).split('=')[1]);

// The whole check of one list: in its space, the end reached by dragging (thunder or coins, as
// `amount` reads them, untouched on the way), its last buy button pressed, and no tap on a row out
// of view.
async function checkList(g, device, screen, page, space, amount) {
  let s = await state(g, screen, page);
  assert.ok(s, `${page}: no list on screen`);
  assert.ok(insideBox(s.box, space), `${page}: the list (${s.box.y.toFixed(0)}–${bottom(s.box).toFixed(0)}) ` +
    `runs out of its space (${space.y.toFixed(0)}–${bottom(space).toFixed(0)})`);
  const before = bottom(s.buys.at(-1).row);
  const f0 = await judge(g, device, `${screen}-${page}-top`);
  const held = await amount();
  s = await dragToEnd(g, screen, page);
  assert.equal(await amount(), held, `${page}: a drag over the rows bought something`);
  const last = s.buys.at(-1);
  assert.ok(insideBox(last.row, s.box), `${page}: the last row is not brought into view`);
  const f1 = await judge(g, device, `${screen}-${page}-end`);
  console.log(`# ${device.name} ${screen} ${page}: list ${s.box.y.toFixed(0)}–${bottom(s.box).toFixed(0)} in ` +
    `${space.y.toFixed(0)}–${bottom(space).toFixed(0)}, last row ends at ${before.toFixed(0)} unscrolled, ` +
    `${bottom(last.row).toFixed(0)} scrolled; smallest control ` +
    `${Math.min(f0.smallestTarget.size, f1.smallestTarget.size).toFixed(1)} px`);

  // A row scrolled up out of the list's view is not there to tap where it would lie on screen:
  // the point reaches something else (or the world), and a tap there buys nothing.
  const centre = (b) => ({ x: b.x + b.w / 2, y: b.y + b.h / 2 });
  const hidden = s.buys.find((b) => centre(b.box).y < s.box.y && centre(b.box).y > 0);
  if (s.offset * (await scale(g)) > s.buys[0].box.h) assert.ok(hidden, `${page}: no row out of view to try`);
  if (hidden) {
    const at = centre(hidden.box);
    const hit = await g.widgetAt(at);
    const onIt = hit && await g.page.evaluate(([id, row]) => {
      const byId = new Map(window.thunderhold.frame().widgets.map((w) => [w.id, w]));
      for (let w = byId.get(id); w; w = byId.get(w.p)) if (w.id === row) return true;
      return false;
    }, [hit.id, hidden.id]);
    assert.ok(!onIt, `${page}: a tap out of the list's view reaches its row`);
    if (!hit || !hit.name.startsWith('btn')) {
      const held = await amount();
      await g.page.mouse.click(at.x, at.y);
      await g.advance(0.2);
      assert.equal(await amount(), held, `${page}: a tap out of the list's view bought`);
    }
  }

  // The last row's buy button buys, and the list stays where it is.
  const offset = s.offset;
  const spent = await amount();
  await g.click(last.id);
  await g.advance(0.2);
  assert.ok(await amount() < spent, `${page}: the last row's buy button did not buy`);
  s = await state(g, screen, page);
  assert.equal(s.offset, offset, `${page}: buying moved the list`);
  return s;
}

for (const device of DEVICES) {
  describe(`full lists at ${device.name}`, () => {
    let context;
    let g;
    before(async () => {
      const { name: _, ...options } = device;
      context = await newContext(host.browser, options);
      await seedSave(context, save);
      g = await GamePage.open(context, host.base, 'seed=7');
      await g.waitForWidget('btnStart');
      await g.waitForGone('panelCloud');
    });
    after(async () => {
      await context?.close();
    });

    test('the workshop pages scroll inside their space', async () => {
      await g.click('btnWorkshop');
      await g.advance(1);
      const tabs = await boxOf(g, 'tabBar');
      const screen = await g.page.evaluate(() => {
        const f = window.thunderhold.frame();
        const w = f.widgets.find((x) => x.n === 'workshop' && x.on === 1);
        const r = window.thunderhold.element(w.id).getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
      });
      const space = { ...screen, h: Math.min(bottom(screen), tabs.y) - screen.y };
      for (const [tab, page] of [['btnOpenDef', 'parentDef'], ['btnOpenAtk', 'parentAtk'], ['btnOpenUtil', 'parentUtil']]) {
        await clickUnder(g, 'workshop', tab);
        await g.advance(0.5);
        const s = await state(g, 'workshop', page);
        if (s.content * (await scale(g)) > s.box.h + 0.5) {
          await checkList(g, device, 'workshop', page, space, thunderOf(g));
        } else {
          assert.ok(insideBox(s.box, space), `${page} runs out of its space`);
          assert.ok(insideBox(s.buys.at(-1).row, s.box), `${page}: its last row is out of view`);
          await judge(g, device, `workshop-${page}`);
        }
      }
      // The wheel over a list scrolls it (the camera is not the list's business).
      await clickUnder(g, 'workshop', 'btnOpenDef');
      await g.advance(0.5);
      const s = await state(g, 'workshop', 'parentDef');
      await g.page.mouse.move(s.box.x + s.box.w / 2, s.box.y + s.box.h / 2);
      await g.page.mouse.wheel(0, -10000);
      await g.advance(1 / 30);
      assert.equal((await state(g, 'workshop', 'parentDef')).offset, 0, 'the wheel did not bring the top back');
      await g.page.mouse.wheel(0, 120);
      await g.advance(1 / 30);
      assert.ok((await state(g, 'workshop', 'parentDef')).offset > 0, 'a wheel turn did not move the list');

      // On the phone a finger's drag (touch events, not the mouse) scrolls it as well.
      if (!device.hasTouch) return;
      const cdp = await g.page.context().newCDPSession(g.page);
      const x = s.box.x + s.box.w / 2;
      const touch = (type, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
      const thunder = thunderOf(g);
      const held = await thunder();
      await g.page.mouse.wheel(0, 10000);
      await g.advance(1 / 30);
      const before = (await state(g, 'workshop', 'parentDef')).offset;
      // Down by a fifth of the list, from the end: the content follows the finger all the way.
      await touch('touchStart', s.box.y + s.box.h * 0.4);
      for (let i = 1; i <= 8; i++) await touch('touchMove', s.box.y + s.box.h * (0.4 + 0.025 * i));
      await touch('touchEnd');
      await g.advance(1 / 30);
      const moved = ((await state(g, 'workshop', 'parentDef')).offset - before) * (await scale(g));
      assert.ok(Math.abs(moved + s.box.h * 0.2) < 2,
        `a finger's drag of ${(s.box.h * 0.2).toFixed(0)} px down moved the list ${moved.toFixed(0)} px`);
      assert.equal(await thunder(), held, 'the drag bought something');
    });

    test('the card collection fits its space', async () => {
      await g.click('btnCards');
      await g.advance(1);
      await judge(g, device, 'cards');
    });

    test('the in-run pages scroll inside the panel', async () => {
      // The tools core, in place of the player's page: the run's coins, enough for every row, are
      // scripted. (The page above closes first: one tab has the game at a time.)
      await g.page.close();
      g = await GamePage.open(context, host.base, 'seed=7', { tools: true });
      await g.waitForWidget('btnStart');
      await g.waitForGone('panelCloud');
      await g.click('btnStart');
      await g.waitForWidget('panelGame', 5);
      await g.advance(2);
      await g.script('call GameManager.GiveCoin 100000000\ncall UpgradePanelUI.GetUpgradeCostStatus\n');
      await g.advance(0.2);
      const panel = await boxOf(g, 'panelUpgradeingame');
      const tabs = await g.page.evaluate(() => {
        const f = window.thunderhold.frame();
        const byId = new Map(f.widgets.map((w) => [w.id, w]));
        const tab = f.widgets.find((w) => w.n === 'btnOpenDef' && byId.get(byId.get(w.p)?.p)?.n === 'panelUpgradeingame');
        return window.thunderhold.element(tab.id).getBoundingClientRect().bottom;
      });
      const space = { x: panel.x, y: tabs, w: panel.w, h: bottom(panel) - tabs };
      for (const [tab, page] of [['btnOpenDef', 'parentDef'], ['btnOpenAtk', 'parentAtk'], ['btnOpenUtil', 'parentUtil']]) {
        await clickUnder(g, 'panelUpgradeingame', tab);
        await g.advance(0.3);
        const s = await state(g, 'panelUpgradeingame', page);
        if (s.content * (await scale(g)) > s.box.h + 0.5) {
          await checkList(g, device, 'panelUpgradeingame', page, space, coinsOf(g));
        } else {
          assert.ok(insideBox(s.box, space), `${page} runs out of its space`);
          await judge(g, device, `run-${page}`);
        }
      }
    });
  });
}

// Clicks the drawn widget of that name under the widget named `screen`.
async function clickUnder(g, screen, name) {
  const id = await g.page.evaluate(([s, n]) => {
    const f = window.thunderhold.frame();
    const byId = new Map(f.widgets.map((w) => [w.id, w]));
    return f.widgets.find((w) => {
      if (w.n !== n) return false;
      let under = false;
      for (let p = w; p; p = byId.get(p.p)) {
        if (p.on !== 1) return false;
        if (p.n === s) under = true;
      }
      return under;
    })?.id;
  }, [screen, name]);
  assert.ok(id, `no ${name} on ${screen}`);
  await g.click(id);
}
