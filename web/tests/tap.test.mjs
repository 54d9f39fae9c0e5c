// A finger on a drawn first-aid kit or mine collects it, wherever the game put
// it: on a 390×844 touch phone, kits are placed again and again (the game picks
// one of its kit places each time, so every place comes up) and mines are left
// by fallen enemies, and each one is tapped where the page draws it. The seed
// is fixed so that every run plays the same battle; TAP_SEED=N plays another.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GamePage, launch, newContext } from './helpers.mjs';

const seed = Number(process.env.TAP_SEED ?? 79649915);
console.log(`# tap test seed ${seed} (TAP_SEED=${seed} plays it again)`);

let host;
let g;
let page;

before(async () => {
  host = await launch();
  const context = await newContext(host.browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  // The tools core: kits and mines are placed for sure, and the tower is kept standing, by script.
  g = await GamePage.open(context, host.base, `seed=${seed}`, { tools: true });
  page = g.page;
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  const start = await g.centreOf('btnStart');
  await page.touchscreen.tap(start.x, start.y);
  await g.waitForWidget('panelGame', 5);
  // The camera's flight into place, and a tower that outlasts the test.
  await page.evaluate(() => {
    window.thunderhold.advance(4);
    window.thunderhold.toolsScript('set PlayerHealth.maxHeatlh 1000000\nset PlayerHealth.currentHealth 1000000\n');
  });
});

after(async () => {
  await host?.close();
});

// Plays on, closing the advertisements that come up between waves as a player does (the game
// stands still behind one, and a tap then reaches nothing).
async function play(seconds) {
  await page.evaluate((s) => window.thunderhold.advance(s), seconds);
  await g.closeAd();
}

const models = (kind) => page.evaluate((k) => window.thunderhold.frame().models.filter((m) => m[1] === k), kind);

// Taps one model where the page draws it, `off` CSS px aside of its middle (a thumb is not
// precise: 20 px either way still reaches it); gone: it (or one in the very same place) went a
// moment later.
async function tapAway(m, off = 0) {
  await g.closeAd();
  // Where the page draws it: a kit's box a little over its place, a sunken mine on the ground.
  const middle = await page.evaluate((e) => window.thunderhold.screenOf(e[3],
    e[1] === 'mine' ? Math.max(0, e[4]) + 0.15 : e[4] + 0.3, e[5]), m);
  assert.ok(middle, `${m[1]} ${m[0]} is out of view`);
  // Aside, but not towards another pickup drawn near it (the finger would mean that one).
  const crowded = await page.evaluate(([e, mid]) => window.thunderhold.frame().models.some((x) => {
    if (x[0] === e[0] || (x[1] !== 'kit' && x[1] !== 'mine')) return false;
    const p = window.thunderhold.screenOf(x[3], x[1] === 'mine' ? Math.max(0, x[4]) + 0.15 : x[4] + 0.3, x[5]);
    return p && Math.hypot(p.x - mid.x, p.y - mid.y) < 70;
  }), [m, middle]);
  if (crowded) off = 0;
  const turn = (m[0] % 8) * (Math.PI / 4);
  const at = { x: middle.x + Math.cos(turn) * off, y: middle.y + Math.sin(turn) * off };
  // Pickups drawn over each other (two mines left side by side, their drawings overlapping)
  // answer with one of them.
  const under = (await page.evaluate(() => window.thunderhold.frame().models))
    .filter((x) => x[1] === m[1] && Math.hypot(x[3] - m[3], x[5] - m[5]) < 2.2).map((x) => x[0]);
  await page.touchscreen.tap(at.x, at.y);
  const f = await page.evaluate(() => window.thunderhold.advance(0.3));
  const gone = under.some((id) => !f.models.some((x) => x[0] === id));
  return { gone, at };
}

test('a tap on a drawn first-aid kit collects it, at every place a kit comes down', async () => {
  // Kits only: a mine under a kit would take the tap (one object per tap, the nearer one).
  await page.evaluate(() => window.thunderhold.toolsScript('set GameManager.firstaidChance 100\nset GameManager.mineChance 0\n'));
  const places = new Set();
  for (let i = 0; i < 12; i++) {
    // A kit pops in (its size shakes for a second) and is there to be tapped after that.
    // (The game's own draw leaves a kit out one time in a hundred even at full chance.)
    // The chance is set again each time: a level of the first-aid item that the run gains on
    // the way puts the chance back to what that level gives.
    await page.evaluate(() => {
      const th = window.thunderhold;
      for (let n = 0; n < 5 && !th.frame().models.some((m) => m[1] === 'kit'); n++) {
        th.toolsScript('set GameManager.firstaidChance 100\ncall GameManager.SpawnMedkit\n');
        th.advance(1.2);
      }
    });
    await g.closeAd();
    const [kit] = await models('kit');
    assert.ok(kit, 'no kit came down');
    places.add(`${kit[3].toFixed(1)},${kit[5].toFixed(1)}`);
    const { gone, at } = await tapAway(kit, i % 2 ? 20 : 0);
    const near = (await page.evaluate(() => window.thunderhold.frame().models))
      .filter((m) => m[0] !== kit[0] && Math.hypot(m[3] - kit[3], m[5] - kit[5]) < 3).map((m) => `${m[1]}@${m[3].toFixed(1)},${m[4].toFixed(1)},${m[5].toFixed(1)}`);
    assert.ok(gone, `the kit at (${kit[3]}, ${kit[5]}), drawn at ${at.x.toFixed(0)},${at.y.toFixed(0)}, tap ${i}, is still there; near: ${near.join(' ')}`);
  }
  console.log(`# kits tapped at ${places.size} places`);
});

test('a tap on a drawn mine sets it off', async () => {
  // Mines only: the kits of the test before are gone after their ten seconds.
  await page.evaluate(() => {
    window.thunderhold.toolsScript('set GameManager.firstaidChance 0\nset GameManager.mineChance 100\n');
    window.thunderhold.advance(11);
  });
  await g.closeAd();
  let tapped = 0;
  for (let t = 0; t < 90 && tapped < 4; t++) {
    // The fallen enemy's body lies over its mine for a moment after the mine is left.
    await play(2);
    // A mine left under the panel or a bar is not one a finger can see; the others are tapped.
    const mine = await page.evaluate(() => {
      const th = window.thunderhold;
      return th.frame().models.find((m) => {
        if (m[1] !== 'mine') return false;
        const at = th.screenOf(m[3], Math.max(0, m[4]) + 0.15, m[5]);
        if (!at || at.x < 30 || at.x > innerWidth - 30) return false;
        return [-1, 0, 1].every((dy) => th.widgetAt(at.x, at.y + dy * 30) === null);
      }) ?? null;
    });
    if (!mine) {
      await play(1);
      continue;
    }
    const { gone, at } = await tapAway(mine, tapped % 2 ? 20 : 0);
    const near = (await page.evaluate(() => window.thunderhold.frame().models))
      .filter((m) => m[0] !== mine[0] && Math.hypot(m[3] - mine[3], m[5] - mine[5]) < 3).map((m) => `${m[1]}@${m[3].toFixed(1)},${m[4].toFixed(1)},${m[5].toFixed(1)}`);
    assert.ok(gone, `the mine at (${mine[3]}, ${mine[5]}), drawn at ${at.x.toFixed(0)},${at.y.toFixed(0)}, is still there; near: ${near.join(' ')}`);
    tapped++;
  }
  assert.equal(tapped, 4, 'fewer than four mines were left by fallen enemies');
});
