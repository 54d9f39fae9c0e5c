// Sound from the first gesture, on the player's core, in a browser that lets sound start only
// inside a user activation (as Safari does, and Chromium with its autoplay rule set so). The page
// unlocks sound on pointerup, touchend, click and keydown as well as pointerdown: by the HTML
// rules a touch's pointerdown is no activation (Chromium counts it all the same, so the touch case
// is one for WebKit), and a key pressed before any tap is one.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, launchForFile } from './helpers.mjs';

const host = launchForFile({ args: ['--autoplay-policy=user-gesture-required'] });

async function home() {
  const g = await GamePage.open(await newContext(host.browser), host.base, 'seed=4');
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  return g;
}

const audio = (g) => g.page.evaluate(() => window.thunderhold.audio());

test('a key alone unlocks the sound', async () => {
  const g = await home();
  assert.notEqual(await audio(g), 'running', 'sound ran before any gesture');
  await g.page.keyboard.press('x');
  await g.page.waitForFunction(() => window.thunderhold.audio() === 'running', null, { timeout: 5000 })
    .catch(() => undefined);
  assert.equal(await audio(g), 'running');
  await g.page.context().close();
});
