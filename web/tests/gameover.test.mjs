// The end of a run as the player sees it at 360×640: after a watched doubling advertisement the
// game-over panel shows the doubled thunder and gems before the home screen comes back.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { artifacts, GamePage, newContext, shown, launchForFile } from './helpers.mjs';

const host = launchForFile();

test('the doubled reward is on the game-over panel before the scene reloads', async () => {
  // The tools core: the run's haul must be a known amount of thunder and gems, given mid-run.
  const game = await GamePage.open(await newContext(host.browser, { viewport: { width: 360, height: 640 } }), host.base,
    '', { tools: true });
  await game.waitForWidget('btnStart');
  await game.click('btnStart');
  await game.script('call GameManager.GiveThunder 40\ncall GameManager.GiveGem 3\n');
  await game.advance(1);
  await game.click('btnOpenSettings');
  await game.waitForWidget('btnEndBattle', 5);
  await game.click('btnEndBattle');
  await game.waitForWidget('btnNext', 5);
  assert.equal(await game.textOf('txtGameoverThunderAmount'), '+40');
  assert.equal(await game.textOf('txtGameoverGemAmount'), '+3');

  await game.click('btnEarnDouble');
  // The advertisement runs its length, then the player claims the reward.
  for (let i = 0; i < 20 && !(await game.page.locator('.ad-claim').isVisible()); i++) await game.advance(0.5);
  await game.page.locator('.ad-claim').click();
  let f = await game.advance(1 / 30);
  assert.equal(f.ad ?? null, null, 'the advertisement is closed');
  assert.ok(shown(f, 'panelGameover'), 'still on the game-over panel');
  assert.equal(await game.textOf('txtGameoverThunderAmount'), '+80');
  assert.equal(await game.textOf('txtGameoverGemAmount'), '+6');
  await game.page.screenshot({ path: path.join(artifacts, 'gameover-doubled-360x640.png') });

  // A moment later, without a tap, the home screen is back.
  f = await game.advance(1);
  assert.ok(shown(f, 'panelGameover'), 'the doubled amounts stay for a moment');
  f = await game.advance(0.6);
  assert.ok(!shown(f, 'panelGameover'), 'then the scene reloads');
  assert.equal((await game.script('print GameManager.isGameStart')).trim(), 'GameManager.isGameStart = false', 'home again');
});
