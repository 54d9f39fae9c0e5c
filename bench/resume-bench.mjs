// How long a long run takes to come back after a reload, in headless chromium at 4x CPU
// throttling (a mid-range phone): a run of RESUME_MINUTES (30) real minutes at 5.25x is played on
// the page, paused and reloaded, and the page rebuilds it from the kept journal. Prints the kept
// journal's size, the rebuild's time and whether it came back to the same digest; and, beside it,
// what a snapshot of the whole core (its memory) would cost instead: its size raw and compressed,
// and the time to copy and compress it at the same throttling.
//
//   node bench/resume-bench.mjs            (after make web and make wasm)
//
// The run is played on the player's own page and core, from a save made strong in the workshop
// (prepared by the tools core under node), so that the tower stands for the whole half hour and the
// waves go on as a good player's do.
import { GamePage, launch, newContext, saveAfter, seedSave } from '../web/tests/helpers.mjs';

const minutes = Number(process.env.RESUME_MINUTES ?? 30);
const throttle = Number(process.env.RESUME_THROTTLE ?? 4);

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
  await g.click('btnPause');
  const before = await g.page.evaluate(() => window.thunderhold.digest());

  // The snapshot instead: the core's whole memory, copied and compressed.
  const cdp = await context.newCDPSession(g.page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const snap = await g.page.evaluate(async () => {
    const heap = window.thunderhold.coreMemory();
    const t = performance.now();
    const copy = heap.slice();
    const copied = performance.now() - t;
    const packed = await new Response(new Blob([copy]).stream().pipeThrough(new CompressionStream('gzip'))).arrayBuffer();
    const compressed = performance.now() - t;
    const back = await new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
    const restored = performance.now() - t - compressed;
    return { bytes: heap.length, packed: packed.byteLength, copied, compressed, restored: restored + 0 * back.byteLength };
  });
  const kept = await g.page.evaluate(() => {
    let n = 0;
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('thunderhold.run')) n += localStorage.getItem(k).length;
    }
    return n;
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  // The reload, the offer taken, the rebuild timed by the page at the phone's speed.
  await g.page.reload();
  await g.page.locator('.resume-go').waitFor({ timeout: 30000 });
  const cdp2 = await context.newCDPSession(g.page);
  await cdp2.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const clicked = Date.now();
  await g.page.locator('.resume-go').click();
  await g.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 600000 });
  const wall = Date.now() - clicked;
  const ms = await g.page.evaluate(() => window.thunderhold.resumeMs());
  await cdp2.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const after = await g.page.evaluate(() => window.thunderhold.digest());
  console.log(`kept journal: ${(kept / 1000).toFixed(1)} k characters in the storage`);
  console.log(`rebuild at ${throttle}x throttling: ${ms.toFixed(0)} ms (offer taken to game back: ${wall} ms); ` +
    `digest ${after === before ? 'the same' : `DIFFERENT (${before} before, ${after} after)`}`);
  console.log(`snapshot instead: ${(snap.bytes / 1048576).toFixed(1)} MiB of core memory, ${(snap.packed / 1048576).toFixed(2)} MiB ` +
    `gzip; copy ${snap.copied.toFixed(0)} ms, copy and compress ${snap.compressed.toFixed(0)} ms, ` +
    `decompress ${snap.restored.toFixed(0)} ms at ${throttle}x`);
  if (g.problems.length) console.log(`page problems: ${g.problems.join('; ')}`);
} finally {
  await env.close();
}
