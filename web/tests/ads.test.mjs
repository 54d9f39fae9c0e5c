// A full-screen advertisement in the browser suspends the game behind it, as on a phone: while
// the overlay shows, the game's clock and the run stand still however long the player waits; the
// reward arrives on the first frame after the overlay closes. The banner suspends nothing.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GamePage, launch, newContext, shown } from './helpers.mjs';

const thunder = (g) => g.saved('thunderamountkey');

let host;
let game;

before(async () => {
  host = await launch();
  game = await GamePage.open(await newContext(host.browser), host.base);
});

after(async () => {
  await host?.close();
});

test('the game stands still behind a full-screen advertisement and hears its end next frame', async () => {
  await game.advance(2);
  await game.click('btnMarket');
  const thunderBefore = await thunder(game);
  await game.click('btnAdGift');
  let f = await game.frame();
  assert.ok(f.ad, 'the advertisement overlay is up');
  const gameTime = f.time;
  const frames = f.frame;

  f = await game.advance(10);
  assert.ok(f.ad, 'a rewarded advertisement waits for the player');
  assert.equal(f.time, gameTime, 'no frame time reached the game');
  assert.equal(f.frame, frames, 'no frame ran behind the overlay');
  assert.ok(f.ad.elapsed >= 9.9, `the advertisement's own clock ran: ${f.ad.elapsed}`);
  assert.equal(await thunder(game), thunderBefore);

  await game.page.locator('.ad-claim').click();
  f = await game.advance(1 / 30);
  assert.equal(f.ad ?? null, null, 'closed');
  assert.ok(await thunder(game) > thunderBefore,
    'the gift is paid on the first frame after it closed');
  assert.ok(f.time > gameTime, 'and the game runs again');

  // The run's banner is not full screen: the run goes on under it.
  await game.click('btnHome');
  await game.click('btnStart');
  const start = (await game.frame()).time;
  f = await game.advance(1);
  assert.ok(shown(f, 'panelGame'), 'in the run');
  assert.ok(f.time > start + 0.9, 'the banner pauses nothing');
});
