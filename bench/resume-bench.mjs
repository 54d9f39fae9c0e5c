// How long a long run takes to come back after a reload, in headless chromium at 4x CPU
// throttling (a mid-range phone): a run of RESUME_MINUTES (30) real minutes at 5.25x is played on
// the page, paused and reloaded, and the page rebuilds it from the kept journal. Prints the kept
// journal's size; the snapshot of the core the page takes when it is hidden (its size raw and
// compressed, the pause its copy makes, the longest task while it is written); then, with RESUME_TAIL
// (115) seconds played after that snapshot (nearly the most there can be), the rebuild's time from
// the snapshot and its tail, and from the whole journal, and whether each came back to the same digest.
//
//   node bench/resume-bench.mjs            (after make web and make wasm)
//
// The run is played on the player's own page and core, from a save made strong in the workshop
// (prepared by the tools core under node), so that the tower stands for the whole half hour and the
// waves go on as a good player's do.
import { GamePage, launch, newContext, saveAfter, seedSave } from '../web/tests/helpers.mjs';

const minutes = Number(process.env.RESUME_MINUTES ?? 30);
const throttle = Number(process.env.RESUME_THROTTLE ?? 4);
// Real seconds played after the last snapshot (they are taken every 120 s): the longest tail.
const tail = Number(process.env.RESUME_TAIL ?? 115);

const env = await launch();
try {
  const context = await newContext(env.browser);
  // A tower built up in the workshop over many runs.
  await seedSave(context, await saveAfter([
    'save-set atklevelkey0 int 600', 'save-set atklevelkey1 int 60', 'save-set atklevelkey4 int 40',
    'save-set deflevelkey0 int 900', 'save-set deflevelkey1 int 600', 'save-set deflevelkey2 int 60',
  ].join('\n')));
  const g = await GamePage.open(context, env.base, 'seed=24');
  await g.waitForGone('panelCloud', 15);
  await g.click('btnStart');
  await g.advance(0);
  for (let i = 0; i < 3; i++) await g.click('btnTimeUp');
  const t0 = Date.now();
  for (let played = 0; played < minutes * 60; played += 60) {
    const f = await g.advance(60, 1 / 60);
    if (f.ad) await g.closeAd();
    if (f.speed === 0 && !f.ad) await g.click('btnPause');
  }
  console.log(`played ${minutes} min at 5.25x in ${((Date.now() - t0) / 1000).toFixed(0)} s: ` +
    `${await g.textOf('txtWaveCount')}, health ${await g.textOf('txtHealthAmount')}`);
  // The page goes out of sight at the phone's speed: the battle pauses and a snapshot of the core
  // is taken. The pause the copy makes is timed by the page, and the longest task while it is
  // compressed and written by a long-task observer.
  const cdp = await context.newCDPSession(g.page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const snap = await g.page.evaluate(async () => {
    const th = window.thunderhold;
    const before = th.snapshotWritten();
    const idlePause = th.snapshotPauseMs();
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    const h0 = performance.now();
    document.dispatchEvent(new Event('visibilitychange'));
    const hiding = performance.now() - h0;
    delete document.visibilityState;
    // The tasks after the hiding's own: the compression and the write.
    let longest = 0;
    const t = performance.now();
    const watch = new PerformanceObserver((l) => {
      for (const e of l.getEntries()) if (e.startTime >= t) longest = Math.max(longest, e.duration);
    });
    watch.observe({ entryTypes: ['longtask'] });
    while (th.snapshotWritten() === before && performance.now() - t < 60000) await new Promise((r) => setTimeout(r, 5));
    const written = performance.now() - t;
    watch.disconnect();
    const db = await new Promise((r) => { const q = indexedDB.open('thunderhold'); q.onsuccess = () => r(q.result); });
    const rec = await new Promise((r) => { const q = db.transaction('snapshots').objectStore('snapshots').get('run'); q.onsuccess = () => r(q.result); });
    db.close();
    return { idle: before, idlePause, pause: th.snapshotPauseMs(), hiding, written, longest, bytes: rec.length, packed: rec.bytes.size, at: th.snapshotWritten() };
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  console.log(`snapshots at idle moments while it played: the last ${snap.idle ? `at ${snap.idle} bytes of journal, its copy ${snap.idlePause.toFixed(0)} ms unthrottled` : 'none'}`);
  console.log(`snapshot on hiding: ${(snap.bytes / 1048576).toFixed(1)} MiB of core memory, ${(snap.packed / 1048576).toFixed(2)} MiB gzip; ` +
    `the page held ${snap.pause.toFixed(0)} ms for the copy (the whole hiding, pause screen drawn: ${snap.hiding.toFixed(0)} ms), written ${snap.written.toFixed(0)} ms later, longest task meanwhile ` +
    `${snap.longest.toFixed(0)} ms, at ${throttle}x`);
  // The worst case: the page goes away just before the next snapshot is due, with the longest
  // tail of journal after the last one.
  if ((await g.advance(0)).speed === 0) await g.click('btnPause');
  for (let played = 0; played < tail; played += 5) {
    const f = await g.advance(5, 1 / 60);
    if (f.ad) await g.closeAd();
  }
  await g.click('btnPause');
  const before = await g.page.evaluate(() => window.thunderhold.digest());
  const kept = await g.page.evaluate(() => {
    let n = 0;
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('thunderhold.run')) n += localStorage.getItem(k).length;
    }
    return n;
  });
  console.log(`kept journal: ${(kept / 1000).toFixed(1)} k characters in the storage; ${tail} s of play after the snapshot`);

  // The reload, the offer taken, the rebuild timed by the page at the phone's speed: from the
  // snapshot and its tail, then (the snapshot removed) from the whole journal.
  const resume = async (label) => {
    await g.page.reload();
    await g.page.locator('.resume-go').waitFor({ timeout: 30000 });
    const c = await context.newCDPSession(g.page);
    await c.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const clicked = Date.now();
    await g.page.locator('.resume-go').click();
    await g.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 600000 });
    const wall = Date.now() - clicked;
    const ms = await g.page.evaluate(() => window.thunderhold.resumeMs());
    const from = await g.page.evaluate(() => window.thunderhold.resumedFrom());
    await c.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const after = await g.page.evaluate(() => window.thunderhold.digest());
    console.log(`rebuild ${label} at ${throttle}x throttling: ${ms.toFixed(0)} ms from the ${from} (offer taken to game back: ${wall} ms); ` +
      `digest ${after === before ? 'the same' : `DIFFERENT (${before} before, ${after} after)`}`);
  };
  await resume('from the snapshot');
  const left = await g.page.evaluate(async () => {
    const db = await new Promise((r) => { const q = indexedDB.open('thunderhold'); q.onsuccess = () => r(q.result); });
    const tx = db.transaction('snapshots', 'readwrite');
    const written = window.thunderhold.snapshotWritten();
    tx.objectStore('snapshots').delete('run');
    await new Promise((r) => { tx.oncomplete = r; });
    db.close();
    return written;
  });
  if (left) console.log(`(the resumed page wrote a snapshot at ${left} before it was removed)`);
  await resume('without it');
  if (g.problems.length) console.log(`page problems: ${g.problems.join('; ')}`);
} finally {
  await env.close();
}
