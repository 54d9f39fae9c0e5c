// A run that survives a reload, on the player's own page and core: the page keeps the run as it is
// played, and after a reload offers to go on with it, rebuilds it and puts the player back where
// they were, paused. Reloads come at seeded random moments of a run (the seed is printed; set
// RESUME_SEED to play another) and at every kind of moment that matters: a purchase held down, an
// advertisement showing, the last-chance countdown, the game-over panel. The state after the
// resume is checked against the state before: the digest of the whole game where nothing may have
// changed, else everything the player sees.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, shown, launchForFile, SAVE_KEY } from './helpers.mjs';

const env = launchForFile();

const RUN_KEY = 'thunderhold.run';

// The player's page (no tools core), time held by the test.
const openGame = async (seed) => GamePage.open(await newContext(env.browser), env.base, `seed=${seed}`);

// Every shown label with its text and every shown widget's place in the tree: what the player
// sees, less what a reload's pause changes (the speed label reads "0x" under the pause screen).
function seen(f) {
  const byId = new Map(f.widgets.map((w) => [w.id, w]));
  const path = (w) => {
    const p = [];
    for (let a = w; a; a = byId.get(a.p)) p.unshift(a.n);
    return p.join('/');
  };
  const shownNow = (w) => {
    for (let a = w; a; a = byId.get(a.p)) if (a.on !== 1) return false;
    return true;
  };
  const out = [];
  for (const w of f.widgets) {
    if (!shownNow(w) || w.n === 'txtTime' || path(w).includes('/panelPause')) continue;
    out.push(w.lbl ? `${path(w)} = ${w.lbl.sp.map((s) => s[0]).join('')}` : path(w));
  }
  return { widgets: out.sort(), ad: f.ad ? `${f.ad.type} ${f.ad.placement}` : null };
}

// The records of a save text, but the count of level starts, which every home screen adds to.
function records(text) {
  return (text ?? '').split('\n').filter((l) => /^[IF] /.test(l) && !l.startsWith('I level_count ')).map((l) => l.split(' ').slice(0, 3).join(' '));
}

async function snapshot(g) {
  return g.page.evaluate(() => ({ digest: window.thunderhold.digest(), frame: window.thunderhold.frame() }));
}

// Reloads the page and takes the offer to go on, with a real click; resolves once the run is back.
async function reloadAndGoOn(g) {
  await g.page.reload();
  const go = g.page.locator('.resume-go');
  await go.waitFor({ timeout: 30000 });
  assert.match(await g.page.locator('.resume-card').innerText(), /上一局还没有打完/);
  await go.click();
  await g.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 60000 });
  // A frame as it stands, so that the widgets are drawn where the core lays them out (the banner's
  // coming back moves them).
  await g.advance(0);
}

async function clickWidget(g, id) {
  const at = await g.centreOf(id);
  assert.ok(at, `widget ${id} is not on screen`);
  await g.page.mouse.click(at.x, at.y);
  await g.advance(1 / 30);
}

// Back to the battle from a pause: the pause screen's own button when it shows.
async function playOn(g) {
  await g.click(shown(await g.frame(), 'panelPause') ? 'btnResume' : 'btnPause');
  assert.ok((await g.frame()).speed > 0, `playing again: ${await g.textOf('txtTime')}`);
}

async function startRun(g, speedUps = 3) {
  await g.waitForGone('panelCloud', 15);
  await g.click('btnStart');
  await g.waitForWidget('panelGame', 5);
  await g.advance(0); // the banner came with the run: the widgets are drawn in their new places
  for (let i = 0; i < speedUps; i++) await g.click('btnTimeUp');
}

// A small seeded source for the moments (the game's own randomness is its seed's).
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

test('reloads at random moments of a run come back to the same game, paused', async () => {
  const seed = Number(process.env.RESUME_SEED ?? 24);
  console.log(`# resume moments seed ${seed} (RESUME_SEED=${seed} plays them again)`);
  const random = rng(seed);
  const g = await openGame(seed);
  await startRun(g, 1 + Math.floor(random() * 3));
  for (let moment = 0; moment < 3; moment++) {
    const seconds = 3 + Math.round(random() * 25);
    for (let t = 0; t < seconds; t += 1) {
      const f = await g.advance(1, random() < 0.5 ? 1 / 30 : 1 / 60);
      if (f.ad) await g.closeAd();
      // Now and then a purchase, as a player makes them.
      const buy = f.widgets.find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1);
      if (buy && random() < 0.3) await clickWidget(g, buy.id);
    }
    if (shown(await g.frame(), 'panelLastChance') || shown(await g.frame(), 'panelGameover')) break;
    await g.click('btnPause');
    const before = await snapshot(g);
    assert.equal(before.frame.speed, 0, 'paused before the reload');
    await reloadAndGoOn(g);
    const after = await snapshot(g);
    assert.equal(after.digest, before.digest, `moment ${moment} after ${seconds} s: the same game`);
    assert.deepEqual(seen(after.frame), seen(before.frame));
    assert.equal(after.frame.speed, 0, 'paused');
    await playOn(g); // and on it goes
  }
});

test('a purchase held down, the countdown, an advertisement showing: each comes back as it was; an ended run does not', async () => {
  const g = await openGame(7);
  await startRun(g, 1);
  // A purchase held down at the reload: the finger has lifted when the run comes back.
  const buy = await g.playUntil((f) => f.widgets.some((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1),
    { maxSeconds: 60, chunk: 0.5, what: 'an upgrade that can be bought' });
  const button = buy.widgets.find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1);
  const at = await g.centreOf(button.id);
  await g.page.mouse.move(at.x, at.y);
  await g.page.mouse.down();
  await g.advance(1.5);
  let before = await snapshot(g);
  await reloadAndGoOn(g);
  let after = await snapshot(g);
  assert.deepEqual(seen(after.frame), seen(before.frame), 'a held purchase');
  assert.equal(after.frame.speed, 0, 'paused after a held purchase');
  await g.page.mouse.up();
  await playOn(g);

  // The last-chance countdown.
  await g.click('btnTimeUp');
  await g.click('btnTimeUp');
  await g.playUntil((f) => shown(f, 'panelLastChance'), { maxSeconds: 900, chunk: 1, what: 'the tower falling' });
  before = await snapshot(g);
  await reloadAndGoOn(g);
  after = await snapshot(g);
  assert.ok(shown(after.frame, 'panelLastChance'), 'the countdown is back');
  assert.deepEqual(seen(after.frame), seen(before.frame), 'the countdown');
  // It comes back paused, the pause screen over the countdown: the countdown runs on once resumed.
  assert.ok(shown(after.frame, 'panelPause'), 'the pause screen over the countdown');
  await playOn(g);

  // The revive's advertisement on screen (the provider has one nine times in ten: a refusal is
  // followed by another press while the countdown runs): it is on screen again.
  for (let tries = 0; tries < 4 && !(await g.frame()).ad; tries++) {
    await g.click('btnLastChance');
    if (!(await g.frame()).ad) await g.advance(0.5);
  }
  before = await snapshot(g);
  assert.ok(before.frame.ad, 'the advertisement shows');
  await reloadAndGoOn(g);
  after = await snapshot(g);
  assert.ok(after.frame.ad, 'the advertisement shows again');
  assert.deepEqual(seen(after.frame), seen(before.frame), 'an advertisement showing');
  await g.page.locator('.ad-claim').waitFor({ timeout: 10000 }).catch(() => undefined);
  await g.closeAd();

  // The game-over panel: the run has ended and is not offered; what it earned is kept.
  if ((await g.frame()).speed === 0) await playOn(g);
  await g.playUntil((f) => shown(f, 'panelGameover'), { maxSeconds: 900, chunk: 1, what: 'the game-over panel' });
  const saved = await g.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY);
  assert.equal(await g.page.evaluate((k) => localStorage.getItem(k), RUN_KEY), null, 'an ended run is not kept');
  await g.reload();
  assert.equal(await g.page.locator('.resume-go').count(), 0, 'no offer for an ended run');
  await g.waitForWidget('panelHome', 15);
  assert.deepEqual(records(await g.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY)), records(saved));
});

test('a kept run that does not rebuild is set aside with a notice and the save untouched; giving one up clears it', async () => {
  const g = await openGame(5);
  await startRun(g, 2);
  await g.advance(20);
  await g.click('btnPause');
  const saved = await g.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY);
  // As the page goes away it keeps the run; after that, the kept run is changed as another build of
  // the game would find it: the same log, a state it does not come to.
  await g.page.evaluate((k) => {
    const spoil = () => {
      const head = JSON.parse(localStorage.getItem(k));
      head.digest = '0123456789abcdef';
      localStorage.setItem(k, JSON.stringify(head));
    };
    window.addEventListener('pagehide', spoil);
    document.addEventListener('visibilitychange', spoil);
  }, RUN_KEY);
  await g.page.reload();
  await g.page.locator('.resume-go').click();
  await g.page.locator('.resume-notice').waitFor({ timeout: 30000 });
  assert.match(await g.page.locator('.resume-notice').innerText(), /上一局无法恢复.*存档没有受到影响/);
  await g.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  await g.waitForWidget('panelHome', 15);
  const home = await g.frame();
  assert.ok(shown(home, 'panelHome'), `the home screen: ${home.scene} ${home.widgets.filter((w) => w.on).map((w) => w.n).slice(0, 30)}`);
  assert.deepEqual(records(await g.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY)), records(saved),
    'the save is untouched');
  assert.equal(await g.page.evaluate((k) => localStorage.getItem(k), RUN_KEY), null);
  assert.match(await g.page.evaluate(() => localStorage.getItem('thunderhold.run.aside')), /digest/);

  // A run given up is gone: the next load goes straight to the home screen.
  await startRun(g, 0);
  await g.advance(10);
  await g.reload('drop');
  await g.waitForWidget('panelHome', 15);
  assert.equal(await g.page.evaluate((k) => localStorage.getItem(k), RUN_KEY), null);
});

test('out of sight the battle pauses, and it stays paused when the page comes back', async () => {
  const g = await openGame(9);
  await startRun(g, 1);
  await g.advance(5);
  assert.ok((await g.frame()).speed > 0);
  const hide = (state) => g.page.evaluate((s) => {
    Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await hide('hidden');
  await hide('visible');
  const f = await g.advance(1);
  assert.equal(f.speed, 0, 'paused');
  assert.ok(shown(f, 'panelPause'), 'the pause screen shows');
});

// The snapshot of the core the page keeps beside the journal (web/src/runSnapshot.ts): its record
// read or changed in the page's IndexedDB.
function snapshotRecord(g, change = null) {
  return g.page.evaluate(async (how) => {
    const db = await new Promise((r, j) => {
      const q = indexedDB.open('thunderhold');
      q.onsuccess = () => r(q.result);
      q.onerror = j;
    });
    const rec = await new Promise((r) => {
      const q = db.transaction('snapshots').objectStore('snapshots').get('run');
      q.onsuccess = () => r(q.result);
    });
    if (rec && how) {
      if (how === 'damaged') {
        // Bytes in the middle of the packed memory turned over.
        const bytes = new Uint8Array(await rec.bytes.arrayBuffer());
        for (let i = bytes.length >> 1; i < (bytes.length >> 1) + 64; i++) bytes[i] ^= 0x5a;
        rec.bytes = new Blob([bytes]);
      }
      if (how === 'another build') rec.build = 'another-core.wasm';
      if (how === 'another state') rec.digest = '0123456789abcdef';
      if (how === 'nowhere in the journal') rec.at = 1;
      if (how === 'cut short') rec.length += 4096;
      const tx = db.transaction('snapshots', 'readwrite');
      tx.objectStore('snapshots').put(rec, 'run');
      await new Promise((r) => {
        tx.oncomplete = r;
      });
    }
    db.close();
    return rec ? { at: rec.at, run: rec.run, length: rec.length } : null;
  }, change);
}

// The page going out of sight (the moment a phone may discard the tab): it pauses and keeps a
// snapshot; resolves once the snapshot is written and no other is on its way (one the page took at
// an idle moment before).
async function hideAndKeep(g) {
  await g.page.waitForFunction(() => window.thunderhold.snapshotSettled(), null, { timeout: 30000 });
  const before = await g.page.evaluate(() => window.thunderhold.snapshotWritten());
  await g.page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.visibilityState;
  });
  await g.page.waitForFunction((b) => window.thunderhold.snapshotWritten() !== b && window.thunderhold.snapshotSettled(),
    before, { timeout: 30000 });
}

// The page's last snapshot write as it goes away is left unfinished (as it mostly is on a reload):
// the reload finds the snapshot the test made or changed.
const noWriteOnLeaving = (g) => g.page.evaluate(() => {
  Worker.prototype.postMessage = () => undefined;
});

const keptBytes = (g) => g.page.evaluate((k) => {
  const head = JSON.parse(localStorage.getItem(k));
  let n = new TextEncoder().encode(head.tail).length;
  for (let i = 0; i < head.sums.length; i++) n += new TextEncoder().encode(localStorage.getItem(`${k}.${head.id}.${i}`)).length;
  return n;
}, RUN_KEY);

test('a run comes back from its snapshot and the journal after it; a snapshot that does not fit gives way to the whole journal', async () => {
  const g = await openGame(13);
  await startRun(g, 2);
  await g.advance(8);
  await hideAndKeep(g);
  const snap = await snapshotRecord(g);
  await playOn(g);
  // A tail after the snapshot, with a purchase in it.
  for (let t = 0; t < 20; t++) {
    const f = await g.advance(1);
    if (f.ad) await g.closeAd();
    const buy = f.widgets.find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1);
    if (buy && t % 5 === 0) await clickWidget(g, buy.id);
  }
  await g.click('btnPause');
  assert.ok(snap.at < await keptBytes(g), `the snapshot stands ${snap.at} bytes into the journal, before its end`);
  let before = await snapshot(g);
  await noWriteOnLeaving(g);
  await reloadAndGoOn(g);
  assert.equal(await g.page.evaluate(() => window.thunderhold.resumedFrom()), 'snapshot');
  let after = await snapshot(g);
  assert.equal(after.digest, before.digest, 'from the snapshot and its tail: the same game');
  assert.deepEqual(seen(after.frame), seen(before.frame));
  assert.equal(after.frame.speed, 0, 'paused');

  // Each snapshot that does not fit: the whole journal comes back to the same game. The snapshot
  // is taken (the page hidden) after a little more play, then changed. The first three are passed
  // over as they are read; the last two are put into the core, found wrong there and taken out
  // again (the page says why), the core back as it loaded for the whole journal.
  const warnings = [];
  g.page.on('console', (m) => {
    if (m.type() === 'warning') warnings.push(m.text());
  });
  const spoils = [
    ['damaged', null], ['another build', null], ['cut short', null],
    ['another state', /does not come to the digest it was taken at/],
    ['nowhere in the journal', /no event of the kept log/],
  ];
  for (const [spoil, why] of spoils) {
    warnings.length = 0;
    await playOn(g);
    const f = await g.advance(3);
    if (f.ad) await g.closeAd();
    await hideAndKeep(g);
    before = await snapshot(g);
    assert.ok(await snapshotRecord(g, spoil), `a snapshot to spoil (${spoil})`);
    await noWriteOnLeaving(g);
    await reloadAndGoOn(g);
    assert.equal(await g.page.evaluate(() => window.thunderhold.resumedFrom()), 'journal', spoil);
    const said = warnings.filter((w) => w.includes('snapshot does not fit'));
    if (why) assert.match(said.join('\n'), why, spoil);
    else assert.deepEqual(said, [], `${spoil}: passed over before the core is touched`);
    after = await snapshot(g);
    assert.equal(after.digest, before.digest, `${spoil}: the same game from the whole journal`);
    assert.deepEqual(seen(after.frame), seen(before.frame), spoil);
  }
});
