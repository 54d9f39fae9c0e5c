// Even motion on the player's core: the core steps 50 times a game second and the view draws
// between its last two steps, so an enemy walking straight moves the same distance on the screen
// in every displayed frame, at 60 Hz and at 120 Hz, at speed 1 and at the faster speeds (without
// it, one frame in six stood still at 60 Hz and frames took one step or two at 1.65×). A jump
// (a spawn) is drawn where it lands.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, launchForFile } from './helpers.mjs';

const host = launchForFile();

const ENEMY = /^enemy\.(melee|shooter|shotgun|specialMelee|sniper|boss)$/;

// The player's own core (no tools), time held by the test.
async function openRun(seed) {
  const context = await newContext(host.browser, { viewport: { width: 390, height: 844 } });
  const g = await GamePage.open(context, host.base, `seed=${seed}`);
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  await g.click('btnStart');
  await g.waitForWidget('panelGame', 5);
  await g.advance(6);  // the camera's move into battle
  return g;
}

// Plays frames of `frameLength` one at a time and records where the view draws the enemy `id`.
function track(g, id, frames, frameLength) {
  return g.page.evaluate(([who, n, length]) => {
    const out = [];
    for (let i = 0; i < n; i++) {
      window.thunderhold.play(1, length);
      out.push(window.thunderhold.drawnOf(who));
    }
    return out;
  }, [id, frames, frameLength]);
}

// An enemy that has just set out from the spawn ring, a long way from the tower: it walks on
// straight for the next second or more.
async function walker(g) {
  const far = (m) => ENEMY.test(m[1]) && Math.hypot(m[3], m[5]) > 24;
  const f = await g.playUntil((fr) => fr.models.some(far), { maxSeconds: 30, chunk: 1 / 6, what: 'an enemy at the ring' });
  return f.models.find(far)[0];
}

// The screen distance the enemy covers in each of `frames` frames at `hz`, and how far the most
// uneven frame is off their mean.
async function evenness(g, id, hz, frames) {
  const at = await track(g, id, frames, 1 / hz);
  assert.ok(at.every((p) => p), `the enemy is drawn in every frame at ${hz} Hz`);
  const moves = at.slice(1).map((p, i) => Math.hypot(p.x - at[i].x, p.y - at[i].y));
  const mean = moves.reduce((a, b) => a + b, 0) / moves.length;
  const worst = Math.max(...moves.map((d) => Math.abs(d - mean) / mean));
  return { moves, mean, worst };
}

// The battle's own speeds: its first step (1.65×) and its fastest (5.25×, the speed button's
// fourth step, pressed with its key as a desktop player does).
for (const speedKey of [null, '4']) {
  test(`an enemy walking straight moves evenly every displayed frame at 60 and 120 Hz${speedKey ? ' at the top speed' : ''}`, async () => {
    const g = await openRun(speedKey ? 6 : 5);
    if (speedKey) {
      await g.page.keyboard.press(speedKey);
      await g.advance(1 / 60, 1 / 60);
    }
    const id = await walker(g);
    const speed = (await g.frame()).speed;
    const rows = [];
    for (const hz of [60, 120]) {
      // A third of a second: at the top speed an enemy covers some way of its walk in it.
      const { moves, mean, worst } = await evenness(g, id, hz, Math.round(hz / 3));
      rows.push(`${hz} Hz: ${mean.toFixed(3)} px a frame, off by at most ${(worst * 100).toFixed(1)}%`);
      assert.ok(mean > 0.05, `at ${hz} Hz the enemy moves (${mean.toFixed(3)} px a frame)`);
      assert.ok(worst <= 0.1, `at ${hz} Hz, speed ${speed}, frames move unevenly: ${moves.map((d) => d.toFixed(2)).join(' ')}`);
    }
    console.log(`# speed ${speed}: ${rows.join('; ')}`);
    if (speedKey) assert.equal(speed, 5.25);
    await g.page.context().close();
  });
}

test('a new enemy is drawn where it appears, not eased in from anywhere', async () => {
  const g = await openRun(7);
  const seen = new Set();
  let checked = 0;
  for (let i = 0; i < 60 * 20 && checked < 3; i++) {
    const fresh = await g.page.evaluate((known) => {
      window.thunderhold.play(1, 1 / 60);
      const f = window.thunderhold.frame();
      const out = [];
      for (const m of f.models) {
        if (!/^enemy\.(melee|shooter|shotgun|specialMelee|sniper|boss)$/.test(m[1]) || known.includes(m[0])) continue;
        out.push({ id: m[0], drawn: window.thunderhold.drawnOf(m[0]), own: window.thunderhold.screenOf(m[3], m[4], m[5]) });
      }
      return out;
    }, [...seen]);
    for (const e of fresh) {
      seen.add(e.id);
      assert.ok(e.drawn && e.own, 'a new enemy is drawn');
      const off = Math.hypot(e.drawn.x - e.own.x, e.drawn.y - e.own.y);
      assert.ok(off < 0.5, `a new enemy is drawn ${off.toFixed(1)} px from where it appeared`);
      checked++;
    }
  }
  assert.ok(checked >= 1, 'enemies appeared');
  await g.page.context().close();
});
