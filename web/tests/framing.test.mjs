// The battle framed for the window: on a small phone, a tall phone, an upright
// tablet and a desktop window every spawn point, and the whole ring they lie on
// (the camera circles the tower through a run, and the player turns it), is
// drawn inside the window where no widget covers it (how tall the enemies are
// drawn is printed; the layout suite holds it to a thumb's glance). On a
// desktop the wheel over the battle turns the camera, and the wheel over a
// widget leaves it be.
// Screenshots of each run go to artifacts/browser/.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';

import { artifacts, GamePage, newContext, launchForFile } from './helpers.mjs';
import { figures, probe } from './layout-probe.mjs';

const spawnPoints = JSON.parse(readFileSync(
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../data/scene.json'), 'utf8')).spawnPoints;
const ringRadius = Math.max(...spawnPoints.map(([x, , z]) => Math.hypot(x, z)));

const DEVICES = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: '820x1180', viewport: { width: 820, height: 1180 }, deviceScaleFactor: 1 },
  { name: '1280x800', viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 },
];

const host = launchForFile();

const yaw = (q) => Math.atan2(2 * (q[3] * q[1] + q[0] * q[2]), 1 - 2 * (q[1] * q[1] + q[2] * q[2])) * 180 / Math.PI;
const turnOf = (a, b) => Math.abs(((yaw(b) - yaw(a) + 540) % 360) - 180);

// A run on its first wave, the camera's move into battle over.
async function inRun(options, seed) {
  const context = await newContext(host.browser, options);
  const g = await GamePage.open(context, host.base, `seed=${seed}`);
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  await g.click('btnStart');
  await g.waitForWidget('panelGame', 5);
  await g.advance(6);
  return g;
}

// What covers a world point where it is drawn: null when it is in the window and uncovered.
async function coverOf(g, [x, y, z]) {
  const at = await g.page.evaluate(([px, py, pz]) => window.thunderhold.screenOf(px, py, pz), [x, y, z]);
  if (!at) return 'out of view';
  const view = g.page.viewportSize();
  if (at.x < 0 || at.y < 0 || at.x >= view.width || at.y >= view.height) {
    return `off the window at ${at.x.toFixed(0)},${at.y.toFixed(0)}`;
  }
  const w = await g.widgetAt(at);
  return w ? `under ${w.name} at ${at.x.toFixed(0)},${at.y.toFixed(0)}` : null;
}

for (const device of DEVICES) {
  test(`at ${device.name} the spawn ring is drawn in the window clear of every widget`, async () => {
    const { name: _, ...options } = device;
    const g = await inRun(options, 41);
    const tower = (await g.frame()).models.find((m) => m[1] === 'tower');
    const faults = [];
    for (const p of spawnPoints) {
      const c = await coverOf(g, p);
      if (c) faults.push(`spawn point (${p[0]}, ${p[2]}) ${c}`);
    }
    // The ring the points lie on, all the way round: where the circling camera brings them.
    for (let i = 0; i < 24; i++) {
      const a = (i / 24) * 2 * Math.PI;
      const p = [tower[3] + ringRadius * Math.cos(a), 0, tower[5] + ringRadius * Math.sin(a)];
      const c = await coverOf(g, p);
      if (c) faults.push(`the ring at ${i * 15} degrees ${c}`);
    }
    await g.playUntil((f) => f.models.filter((m) => /^enemy\.\w+$/.test(m[1])).length >= 3,
      { maxSeconds: 30, chunk: 1, what: 'three enemies' });
    await g.page.screenshot({ path: path.join(artifacts, `framing-${device.name}-run.png`) });
    const enemyPx = figures(await probe(g.page)).enemyPx;
    console.log(`# ${device.name}: enemies ${enemyPx?.toFixed(1)} px tall`);
    assert.deepEqual(faults, []);
    await g.page.context().close();
  });
}

// With the in-run panel lowered to a strip by its handle the battle takes the room it leaves (at
// least three quarters of the window's height): an ordinary enemy at the spawn ring and the tower
// are drawn large enough to read at a glance, and the ring stays in the window clear of every
// widget.
for (const device of DEVICES.slice(0, 2)) {
  test(`at ${device.name} with the panel lowered an enemy at the ring is at least 30 px tall and the tower 70`, async () => {
    const { name: _, ...options } = device;
    const g = await inRun(options, 43);
    await g.playUntil((f) => f.models.some((m) => /^enemy\.(melee|shooter|shotgun|specialMelee|sniper)$/.test(m[1]) &&
      Math.hypot(m[3], m[5]) > 26), { maxSeconds: 30, chunk: 1 / 6, what: 'an enemy at the ring' });
    await g.click('handle');
    await g.advance(0.5);  // the panel's slide
    const contentTop = await g.page.evaluate(() => {
      const panel = window.thunderhold.widget('panelUpgradeingame');
      const content = window.thunderhold.frame().widgets.find((w) => w.p === panel.id && w.n === 'content');
      return window.thunderhold.element(content.id).getBoundingClientRect().top;
    });
    const share = contentTop / g.page.viewportSize().height;
    assert.ok(share >= 0.75, `the battle takes ${(share * 100).toFixed(0)}% of the height with the panel lowered`);
    const f = figures(await probe(g.page));
    console.log(`# ${device.name}, panel lowered (battle ${(share * 100).toFixed(0)}% of the height): ` +
      `enemy at the ring ${f.ringEnemyPx.toFixed(1)} px, tower ${f.towerPx.toFixed(1)} px`);
    await g.page.screenshot({ path: path.join(artifacts, `framing-${device.name}-lowered.png`) });
    assert.ok(f.ringEnemyPx >= 30, `an enemy at the ring is ${f.ringEnemyPx.toFixed(1)} px tall`);
    assert.ok(f.towerPx >= 70, `the tower is ${f.towerPx.toFixed(1)} px tall`);
    const tower = (await g.frame()).models.find((m) => m[1] === 'tower');
    const faults = [];
    for (let i = 0; i < 24; i++) {
      const a = (i / 24) * 2 * Math.PI;
      const c = await coverOf(g, [tower[3] + ringRadius * Math.cos(a), 0, tower[5] + ringRadius * Math.sin(a)]);
      if (c) faults.push(`the ring at ${i * 15} degrees ${c}`);
    }
    assert.deepEqual(faults, []);
    await g.page.context().close();
  });
}

test('the wheel over the battle turns the camera; over a widget it does not', async () => {
  const g = await inRun({ viewport: { width: 1280, height: 800 } }, 42);
  const tower = (await g.frame()).models.find((m) => m[1] === 'tower');
  const battle = await g.worldPointOf(tower, { lift: 12, reach: 40 });
  const camera = async () => (await g.frame()).camera.q;

  const before = await camera();
  await g.page.mouse.move(battle.x, battle.y);
  await g.page.mouse.wheel(0, 300);  // three notches towards the player
  const turned = turnOf(before, (await g.advance(1 / 30)).camera.q);
  assert.ok(turned > 15, `three notches turned the camera ${turned.toFixed(1)} degrees`);

  // Over the upgrade panel the wheel is the panel's (a list scrolls there), not the camera's.
  const panel = await g.centreOf('panelUpgradeingame');
  assert.ok(await g.widgetAt(panel), 'a widget lies under the panel\'s middle');
  const still = await camera();
  await g.page.mouse.move(panel.x, panel.y);
  await g.page.mouse.wheel(0, 300);
  const moved = turnOf(still, (await g.advance(1 / 30)).camera.q);
  assert.ok(moved < 1, `the wheel over the panel turned the camera ${moved.toFixed(1)} degrees`);
  await g.page.context().close();
});
