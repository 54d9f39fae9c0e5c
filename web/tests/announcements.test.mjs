// New-item announcements at 360×640: a workshop step that brings two items shows their popups
// one at a time, each closed with its own button, never one over the other.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { artifacts, GamePage, newContext, saveAfter, seedSave, launchForFile } from './helpers.mjs';

const host = launchForFile();

const shownPopups = (f) => f.widgets.filter((w) => w.n === 'newSkillPopup' && w.on === 1);
const popupText = (game) => game.page.locator('[data-name="newSkillPopup"] >> visible=true').innerText();

test('announcements that come together queue, one shown at a time', async () => {
  // A player back with thunder enough for the workshop step.
  const context = await newContext(host.browser, { viewport: { width: 360, height: 640 } });
  await seedSave(context, await saveAfter('call GameManager.GiveThunder 10000'));
  const game = await GamePage.open(context, host.base);
  await game.waitForWidget('btnStart');
  await game.advance(3); // the start-up clouds clear
  await game.click('btnWorkshop');
  await game.click('btnUnlockThunder');
  let f = await game.advance(0.5);
  assert.equal(shownPopups(f).length, 1, 'the first of the two items is announced alone');
  const first = await popupText(game);
  await game.page.screenshot({ path: path.join(artifacts, 'announcement-queue-360x640.png') });

  await game.click('btnClose');
  f = await game.advance(0.5);
  assert.equal(shownPopups(f).length, 1, 'closing it brings up the second');
  const second = await popupText(game);
  assert.ok(first && second && first !== second, `two items in turn: ${first}, ${second}`);

  await game.click('btnClose');
  f = await game.advance(0.5);
  assert.equal(shownPopups(f).length, 0, 'and then the tabs are free again');
});
