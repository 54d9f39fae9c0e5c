// A desktop player: hover and pressed looks with a pointer cursor, keys that
// press the game's own buttons, a mouse drag that turns the battle camera, the
// background music following the sound setting, and art that tells the maps
// and the cards apart (screenshots of each map and of the card collection in
// artifacts/browser/).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, artifacts, newContext, saveAfter, seedSave, launchForFile } from './helpers.mjs';

const site = launchForFile();

async function home(seed) {
  const context = await newContext(site.browser);
  const g = await GamePage.open(context, site.base, `seed=${seed}`);
  await g.waitForGone('panelCloud');
  return g;
}

const speed = async (g) => (await g.frame()).speed;
const yaw = (q) => Math.atan2(2 * (q[3] * q[1] + q[0] * q[2]), 1 - 2 * (q[1] * q[1] + q[2] * q[2])) * 180 / Math.PI;

test('the mouse lights the control under it, shows a hand, and presses it down', async () => {
  const g = await home(31);
  const start = await g.centreOf('btnStart');
  await g.page.mouse.move(start.x, start.y);
  await g.advance(1 / 30);
  const looks = () => g.page.evaluate(() => {
    const w = window.thunderhold.widget('btnOpenSettingsHome');
    const el = window.thunderhold.element(w.id);
    const s = window.thunderhold.element(window.thunderhold.widget('btnStart').id);
    return {
      cursor: getComputedStyle(document.getElementById('game')).cursor,
      startHover: s.classList.contains('hover'),
      gearPressed: el.classList.contains('pressed'),
    };
  });
  assert.deepEqual(await looks(), { cursor: 'pointer', startHover: true, gearPressed: false });
  // Over the open sky (the 3D view) the cursor is the plain arrow again.
  await g.page.mouse.move(8, 8);
  await g.advance(1 / 30);
  assert.equal((await looks()).cursor, 'auto');
  const gear = await g.centreOf('btnOpenSettingsHome');
  await g.page.mouse.move(gear.x, gear.y);
  await g.page.mouse.down();
  assert.equal((await looks()).gearPressed, true);
  await g.page.mouse.up();
  assert.equal((await looks()).gearPressed, false);
  await g.page.context().close();
});

test('keys press the pause, speed and settings buttons, and only where a tap would reach them', async () => {
  const g = await home(32);
  await g.click('btnStart');
  await g.waitForWidget('panelGame');
  await g.advance(6);
  const steps = [];
  for (const key of ['1', '2', '3', '4']) {
    await g.page.keyboard.press(key);
    steps.push(await speed(g));
  }
  assert.ok(steps.every((s, i) => i === 0 || s > steps[i - 1]), `speed steps ${steps}`);
  await g.page.keyboard.press('2');
  assert.equal(await speed(g), steps[1], 'a lower step goes back down');

  await g.page.keyboard.press('Space');
  assert.equal(await speed(g), 0, 'Space pauses');
  assert.notEqual(await g.textOf('txtTime'), '2x');
  await g.page.keyboard.press('Space');
  assert.equal(await speed(g), steps[1], 'Space again resumes at the same step');

  await g.page.keyboard.press('Escape');
  await g.advance(0.5);
  assert.ok((await g.frame()).widgets.some((w) => w.n === 'panelSettingsIG' && w.on === 1), 'Esc opens the settings');
  assert.equal(await speed(g), 0);
  // The open panel covers the pause button: Space reaches it no more than a finger would.
  const over = await g.widgetAt(await g.centreOf('btnPause'));
  await g.page.keyboard.press('Space');
  if (over?.name !== 'btnPause') assert.equal(await speed(g), 0, `Space went through ${over?.name}`);
  await g.page.keyboard.press('Escape');
  await g.advance(0.5);
  assert.ok(!(await g.frame()).widgets.some((w) => w.n === 'panelSettingsIG' && w.on === 1), 'Esc closes them');
  assert.ok(await speed(g) > 0);
  await g.page.context().close();
});

test('a mouse drag across the battle turns the camera about the tower', async () => {
  const g = await home(33);
  await g.click('btnStart');
  await g.waitForWidget('panelGame');
  await g.advance(6);
  // A point of the field that no widget covers.
  const tower = (await g.frame()).models.find((m) => m[1] === 'tower');
  const at = await g.worldPointOf(tower, { lift: 12, reach: 40 });
  const before = (await g.frame()).camera.q;
  await g.page.mouse.move(at.x, at.y);
  await g.page.mouse.down();
  await g.advance(1 / 30);
  await g.page.mouse.move(at.x + 120, at.y, { steps: 4 });
  await g.advance(1 / 30);
  await g.page.mouse.up();
  const after = (await g.advance(1 / 30)).camera.q;
  const turned = Math.abs(((yaw(after) - yaw(before) + 540) % 360) - 180);
  assert.ok(turned > 20, `the camera turned ${turned.toFixed(1)} degrees`);
  await g.page.context().close();
});

test('the background music follows the screen and the sound setting', async () => {
  const g = await home(34);
  const music = () => g.page.evaluate(() => window.thunderhold.music());
  // Sound starts with the first gesture.
  await g.click('btnOpenSettingsHome');
  await g.advance(0.5);
  const first = await music();
  assert.equal(first.tune, 'home');
  // The notes go out on the audio clock, which runs by itself once the browser lets sound start.
  await g.page.waitForFunction((n) => window.thunderhold.music().notes > n, first.notes, { timeout: 20000 });
  await g.click('btnSoundToggleHome');
  await g.advance(0.2);
  assert.equal((await music()).tune, null, 'sound off: no music');
  await g.click('btnSoundToggleHome');
  await g.advance(0.2);
  assert.equal((await music()).tune, 'home', 'sound on again: the music is back');
  await g.click('btnCloseSettingsHome');
  await g.advance(0.5);
  await g.click('btnStart');
  await g.waitForWidget('panelGame');
  await g.advance(0.5);
  assert.equal((await music()).tune, 'battle');
  await g.page.context().close();
});

test('every map has its own sky and scenery, and every card its own picture', async () => {
  const g = await home(35);
  const skies = [];
  const kinds = [];
  for (let i = 0; i < 4; i++) {
    if (i > 0) await g.click('btnMapRight');
    await g.advance(0.5);
    const f = await g.frame();
    kinds.push(f.models.find((m) => /^map\.\d+$/.test(m[1]))?.[1]);
    skies.push(await g.page.evaluate(() => window.thunderhold.world.scene.background.getHexString()));
  }
  assert.deepEqual(kinds, ['map.0', 'map.1', 'map.2', 'map.3']);
  assert.equal(new Set(skies).size, 4, `skies ${skies}`);

  // A battle on each map (all of them opened in the save first), as the player sees it.
  const saved = await saveAfter([0, 1, 2, 3].map((i) => `save-set mapUnlockStatusKey${i} int 1`).join('\n'));
  for (let i = 0; i < 4; i++) {
    const context = await newContext(site.browser, { viewport: { width: 390, height: 844 } });
    await seedSave(context, saved);
    const run = await GamePage.open(context, site.base, `seed=${40 + i}`);
    await run.waitForGone('panelCloud');
    for (let k = 0; k < i; k++) await run.click('btnMapRight');
    await run.click('btnStart');
    await run.waitForWidget('panelGame');
    await run.advance(8);
    const f = await run.frame();
    assert.ok(f.models.some((m) => m[1] === `map.${i}`), `the run is on map ${i}`);
    await run.page.screenshot({ path: path.join(artifacts, `map-${i}.png`) });
    await context.close();
  }

  await g.click('btnCards');
  await g.advance(1);
  await g.page.screenshot({ path: path.join(artifacts, 'cards.png') });
  const faces = await g.page.evaluate(() => [...document.querySelectorAll('.sp-card')]
    .filter((el) => el.getClientRects().length > 0)
    .map((el) => ({ card: el.dataset.card, icon: el.style.getPropertyValue('--icon') })));
  assert.ok(faces.length >= 5, `${faces.length} cards on screen`);
  const byCard = new Map(faces.map((f) => [f.card, f.icon]));
  assert.ok([...byCard.values()].every((icon) => icon.startsWith('url(')), 'every card shows a picture');
  assert.equal(new Set(byCard.values()).size, byCard.size, 'no two cards share a picture');
  await g.page.context().close();
});
