// What the battle tells the player beyond the numbers, at 390×844 on a touch phone with the
// player's own core: the pause screen and the way back into the battle, and the game-over
// panel's banner for a new best wave. Each screen is judged by the layout rules (nothing over a
// control) and kept as a screenshot in artifacts/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { artifacts, GamePage, newContext, shown, launchForFile } from './helpers.mjs';
import { layoutFaults, probe } from './layout-probe.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const host = launchForFile();

// A tap with a finger where the page draws the widget, then a frame for the core to see it.
async function tap(g, name) {
  const at = await g.centreOf(name);
  assert.ok(at, `${name} is not on screen`);
  await g.page.touchscreen.tap(at.x, at.y);
  await g.advance(1 / 30);
}

// The wave the battle shows.
const wave = (f) => f.widgets.find((w) => w.n === 'txtWaveCount' && w.on === 1)?.lbl?.sp.map((x) => x[0]).join('');

// Every text drawn inside a shown widget, in order.
const textIn = (g, name) => g.page.evaluate((n) => {
  const w = window.thunderhold.widget(n);
  return w ? window.thunderhold.element(w.id).textContent : null;
}, name);

async function judge(g, screen) {
  const m = await probe(g.page);
  await g.page.screenshot({ path: path.join(artifacts, `feedback-390x844-${screen}.png`) });
  assert.deepEqual(layoutFaults(m), [], screen);
}

test('the pause button stops the battle under a pause screen; its button plays on', async () => {
  const context = await newContext(host.browser, PHONE);
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await tap(g, 'btnStart');
  await g.advance(6);
  await tap(g, 'btnPause');
  let f = await g.frame();
  assert.ok(shown(f, 'panelPause'), 'no pause screen');
  assert.equal(f.speed, 0);
  assert.equal(await textIn(g, 'panelPause'), '已暂停战斗已停下，随时可以回来继续战斗设置');
  await judge(g, 'paused');

  // Nothing moves behind it, however long the player is away.
  const enemies = (frame) => JSON.stringify(frame.models.filter((x) => /^enemy\./.test(x[1])).map((x) => x.slice(3, 6)));
  const still = enemies(f);
  assert.notEqual(still, '[]', 'no enemy in the battle yet');
  f = await g.advance(3);
  assert.equal(enemies(f), still, 'the battle went on under the pause screen');
  // The battle's own controls wait behind the screen: a tap on the speed button does nothing.
  await tap(g, 'btnTimeUp');
  f = await g.frame();
  assert.ok(shown(f, 'panelPause') && f.speed === 0, 'a control behind the pause screen took the tap');

  await tap(g, 'btnResume');
  f = await g.frame();
  assert.ok(!shown(f, 'panelPause'), 'the pause screen stays after resuming');
  assert.equal(f.speed, 1.65);
  f = await g.advance(1);
  assert.notEqual(enemies(f), still, 'the battle did not go on');

  // The battle's settings open from the pause screen, and closing them plays on.
  await tap(g, 'btnPause');
  await tap(g, 'btnPauseSettings');
  await g.advance(0.3);
  f = await g.frame();
  assert.ok(shown(f, 'panelSettingsIG') && !shown(f, 'panelPause'), 'the settings did not take the pause screen\'s place');
  await tap(g, 'btnCloseSettings');
  f = await g.frame();
  assert.ok(!shown(f, 'panelPause') && f.speed === 1.65, 'closing the settings did not play on');
  await context.close();
});

test('a run that goes further than the map\'s best says so on the game-over panel', async () => {
  const context = await newContext(host.browser, PHONE);
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await tap(g, 'btnStart');
  // The first wave, played out.
  await g.playUntil((f) => wave(f) === '波次2', { maxSeconds: 240, chunk: 2, what: 'the second wave' });
  await tap(g, 'btnOpenSettings');
  await g.advance(0.3);
  await tap(g, 'btnEndBattle');
  await g.waitForWidget('btnNext', 5);
  assert.equal(await textIn(g, 'newBestWave'), '新纪录！最佳波次：2');
  await judge(g, 'new-best');
  await context.close();
});

// What a kind of enemy sounds like is the page's to draw; which enemy was hit is the core's word,
// so the hits are counted by the clip names the core asks for.
test('hits and falls sound by kind, pick-ups fly to their counters, and the sound setting silences the battle', async () => {
  const context = await newContext(host.browser, PHONE);
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.page.evaluate(() => {
    window.flights = 0;
    new MutationObserver((list) => {
      for (const m of list) for (const n of m.addedNodes) if (n.classList?.contains('flying')) window.flights++;
    }).observe(document.getElementById('floats'), { childList: true });
  });
  await g.waitForWidget('btnStart');
  await tap(g, 'btnStart');
  await g.playUntil((f) => wave(f) === '波次2', { maxSeconds: 240, chunk: 2, what: 'the second wave' });
  const heard = await g.sounds();
  assert.ok(heard.some((c) => /^hit_flesh_\d$/.test(c)), `no hit sound in ${[...new Set(heard)]}`);
  assert.ok(heard.some((c) => /^death_cry_\d$/.test(c)), 'no fall sound');
  assert.ok(await g.page.evaluate(() => window.flights) > 0, 'no coin flew to its counter');

  await tap(g, 'btnOpenSettings');
  await g.advance(0.3);
  await tap(g, 'btnSoundToggle');
  await tap(g, 'btnCloseSettings');
  const mark = (await g.sounds()).length;
  await g.advance(20);
  const after = (await g.sounds()).slice(mark);
  assert.deepEqual(after.filter((c) => /^(hit|death|critical|fire)_/.test(c)), [], 'the battle sounds with the sound off');
  await context.close();
});

// A heavy hit needs a tower struck hard at a chosen moment: the tools core's script strikes it.
test('a heavy hit on the tower shakes the view, unless the system asks for less motion', async () => {
  for (const reducedMotion of ['no-preference', 'reduce']) {
    const context = await newContext(host.browser, { ...PHONE, reducedMotion });
    const g = await GamePage.open(context, host.base, 'seed=5', { tools: true });
    await g.waitForWidget('btnStart');
    await tap(g, 'btnStart');
    await g.advance(2);
    const shakes = () => g.page.evaluate(() => window.thunderhold.shakes());
    await g.script('call PlayerHealth.TakeDamage 1\n');
    await g.advance(0.5);
    assert.equal(await shakes(), 0, 'a light hit shook the view');
    await g.script('call PlayerHealth.TakeDamage 12\n');
    await g.advance(0.5);
    assert.equal(await shakes(), reducedMotion === 'reduce' ? 0 : 1, reducedMotion);
    await context.close();
  }
});

test('a phone turned on its side stops the battle and asks to be held upright; a desktop window does not', async () => {
  const context = await newContext(host.browser, PHONE);
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await tap(g, 'btnStart');
  await g.advance(4);
  await g.page.setViewportSize({ width: 844, height: 390 });
  await g.page.waitForFunction(() => document.querySelector('.sideways')?.classList.contains('on'));
  const prompt = g.page.locator('.sideways');
  assert.equal(await prompt.getAttribute('role'), 'alertdialog');
  assert.match(await prompt.textContent(), /请把手机竖过来/);
  let f = await g.frame();
  assert.ok(shown(f, 'panelPause') && f.speed === 0, 'the battle runs on behind the prompt');
  await g.page.screenshot({ path: path.join(artifacts, 'feedback-844x390-sideways.png') });

  await g.page.setViewportSize(PHONE.viewport);
  await g.page.waitForFunction(() => !document.querySelector('.sideways')?.classList.contains('on'));
  f = await g.advance(1 / 30);
  assert.ok(shown(f, 'panelPause'), 'upright again, the battle waits under its pause screen');
  await judge(g, 'upright-again');
  await tap(g, 'btnResume');
  assert.equal((await g.frame()).speed, 1.65);
  await context.close();

  // The same shape of window on a desktop, with a mouse: the game plays on in its column.
  const desk = await newContext(host.browser, { viewport: { width: 844, height: 390 } });
  const d = await GamePage.open(desk, host.base, 'seed=5');
  await d.waitForWidget('btnStart');
  await d.click('btnStart');
  f = await d.advance(2);
  assert.equal(await d.page.locator('.sideways').isVisible(), false);
  assert.ok(!shown(f, 'panelPause') && f.speed > 0, 'a desktop window was paused');
  await desk.close();
});

// Every notice of a run at once, where it shows: the boss banner, the wave notice, the new-map
// banner and the missing-advertisement notice must each leave the controls clear. They come at
// moments of the run's own choosing: the tools core's script calls them up together.
for (const device of [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 1 },
  { name: '390x844', ...PHONE },
]) {
  test(`at ${device.name} the run's banners and notices keep clear of every control`, async () => {
    const { name, ...options } = device;
    const context = await newContext(host.browser, options);
    const g = await GamePage.open(context, host.base, 'seed=5', { tools: true });
    await g.waitForWidget('btnStart');
    await g.click('btnStart');
    await g.advance(5.5);
    // The fifth wave's quota has the boss.
    await g.script('set GameManager.waveCount 4\ncall EnemySpawner.BossSpawn\ncall UIManager.WaveNotify\ncall UIManager.NewMapUnlockPopup\n' +
      'call UIManager.ShowAdNotLoaded\n');
    const f = await g.advance(0.4);
    for (const n of ['bossComing', 'txtWaveNotify', 'newMapUnlockedPopup', 'adNotLoadedpopup']) {
      assert.ok(shown(f, n), `${n} is not showing`);
    }
    const m = await probe(g.page);
    await g.page.screenshot({ path: path.join(artifacts, `feedback-${name}-notices.png`) });
    assert.deepEqual(layoutFaults(m), [], name);
    await context.close();
  });
}

// The in-run panel goes down to a strip by its handle and comes back by the handle or a tab.
test('the in-run panel lowers to a strip by its handle and rises again by the handle or a tab', async () => {
  const context = await newContext(host.browser, PHONE);
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await tap(g, 'btnStart');
  await g.advance(3);  // the panel has slid in and shows its handle
  const top = () => g.page.evaluate(() => {
    const w = window.thunderhold.frame().widgets.find((x) => x.n === 'content' && x.on === 1 &&
      window.thunderhold.element(x.id)?.closest('[data-name="panelUpgradeingame"]'));
    return window.thunderhold.element(w.id).getBoundingClientRect().top;
  });
  const banner = await g.page.evaluate(() => document.getElementById('banner').getBoundingClientRect().height);
  const raised = await top();
  assert.ok(raised < 844 * 0.72, `the raised panel starts at ${raised}`);

  await tap(g, 'handle');
  await g.advance(0.5);
  const lowered = await top();
  // The battle (window less the banner and the strip) takes at least three quarters of the height.
  assert.ok(lowered >= 844 * 0.75 && lowered < 844 - banner, `the lowered panel starts at ${lowered}`);
  await judge(g, 'panel-lowered');
  assert.ok(await g.centreOf('btnOpenDef'), 'the tab row stays in view');

  await tap(g, 'handle');
  await g.advance(0.5);
  assert.ok(Math.abs((await top()) - raised) < 1, 'the handle raised the panel');
  await tap(g, 'handle');
  await g.advance(0.5);
  await tap(g, 'btnOpenDef');
  await g.advance(0.5);
  assert.ok(Math.abs((await top()) - raised) < 1, 'a tab raised the panel');
  await judge(g, 'panel-raised');
  await context.close();
});

// A fresh player who unlocks an item before the first run: the announcement is laid out for the
// thumb, and back home no two tutorial hints stand over each other.
test('an unlock before the first run leaves one tutorial hint at most, and its announcement fits the thumb', async () => {
  const context = await newContext(host.browser, { viewport: { width: 360, height: 640 } });
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  const hints = async () => (await g.frame()).widgets.filter((w) => /^tutorialHint/.test(w.n) && w.on === 1).length;
  await g.click('btnWorkshop');
  await g.advance(1);
  await g.click('btnUnlockThunder');
  await g.waitForWidget('btnClose', 8);
  await g.advance(1);
  const m = await probe(g.page);
  await g.page.screenshot({ path: path.join(artifacts, 'feedback-360x640-unlock-announcement.png') });
  assert.deepEqual(layoutFaults(m), [], 'the announcement');
  await g.click('btnClose');
  await g.advance(1);
  await g.click('btnHome');
  await g.advance(1);
  assert.ok(await hints() <= 1, 'two tutorial hints at once');
  assert.deepEqual(layoutFaults(await probe(g.page)), [], 'home after the unlock');
  await context.close();
});
