// The page's own cost per frame at a crowd, in headless chromium: the core's step, the frame's
// hand-over, the view's update (World.update, the widgets and the floating texts) and the draw
// call count, at 100 and 300 enemies, plain and at 6× CPU throttling; and, with --gc, the
// garbage collector's pauses over five minutes of a battle of about 100 enemies at 4× throttling.
// The crowd is staged with the tools core as the frame hand-over benchmark stages it (the
// spawner's quota raised, the spawns called, a tower that holds out); frames are played in a
// tight loop (window.thunderhold.play) at a sixtieth of a second each. Each figure is the best of
// `tries` rounds; with --before DIR (an earlier build's web/dist) every round measures both
// builds in turn, so a busy spell of the machine falls on both alike. Prints a table.
//
//   node bench/view-bench.mjs [--dist web/dist] [--before DIR] [--wasm build/wasm] [--tries 3]
//        [--frames 120] [--gc 0|1] [--gc-minutes 5]
import path from 'node:path';

import { chromium } from '../web/node_modules/playwright-core/index.mjs';

import { startServer } from '../web/serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../web/tests/chromium.mjs';
import { readOptions } from './bench-options.mjs';

const options = readOptions('view-bench', { dist: 'web/dist', before: '', wasm: 'build/wasm', tries: 3, frames: 120, gc: 0, 'gc-minutes': 5 });

const builds = [{ name: 'now', dist: options.dist }];
if (options.before) builds.unshift({ name: 'before', dist: options.before });
for (const b of builds) {
  b.server = await startServer({ port: 0, host: '127.0.0.1', dir: path.resolve(b.dist), tools: path.resolve(options.wasm) });
  b.base = `http://127.0.0.1:${b.server.port}/`;
}
const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });

const spawn = (n) => 'call EnemySpawner.FighterSpawn\n'.repeat(n);
const ENEMY = /^enemy\.[A-Za-z]+$|^enemy\.tank\.hull$/;

// A page in a run with `enemies` enemies on the field.
async function stage(b, enemies) {
  const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
  await page.goto(`${b.base}?manual=1&tools=1&seed=12`);
  await page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  await page.evaluate((text) => {
    window.thunderhold.advance(2, 1 / 60);
    // The tools core's script: its own hook, or (in earlier builds) through the core itself.
    (window.thunderhold.toolsScript ?? ((t) => window.thunderhold.core.script(t)))(text);
    window.thunderhold.advance(1, 1 / 60);
  }, 'press UIManager.btnStart\nadvance 6\n' +
    'set PlayerHealth.maxHeatlh 10000000\nset PlayerHealth.currentHealth 10000000\n' +
    'set GameManager.fighterPerWave[0] 5000\n' + spawn(enemies));
  return page;
}

const count = (page) => page.evaluate((re) => {
  const r = new RegExp(re);
  return window.thunderhold.frame().models.filter((m) => r.test(m[1])).length;
}, ENEMY.source);

async function measure(b, enemies, throttle) {
  const page = await stage(b, enemies);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.evaluate((n) => window.thunderhold.play(n, 1 / 60), 60);  // the engine optimises meanwhile
  const r = await page.evaluate((n) => ({ ...window.thunderhold.play(n, 1 / 60), ...window.thunderhold.perf() }), options.frames);
  r.enemies = await count(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.close();
  return r;
}

// The longest garbage-collection pauses over minutes of a battle kept at about 100 enemies.
async function gcPauses(b) {
  const page = await stage(b, 100);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await browser.startTracing(page, { categories: ['devtools.timeline', 'v8', 'disabled-by-default-v8.gc'] });
  const frames = options['gc-minutes'] * 60 * 60;
  for (let done = 0; done < frames; done += 600) {
    const n = await count(page);
    await page.evaluate(([text, len]) => {
      if (text) (window.thunderhold.toolsScript ?? ((t) => window.thunderhold.core.script(t)))(text);
      window.thunderhold.play(len, 1 / 60);
    }, [n < 100 ? spawn(100 - n) : '', 600]);
  }
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await page.close();
  const pauses = trace.traceEvents.filter((e) => (e.name === 'MajorGC' || e.name === 'MinorGC') && e.dur)
    .map((e) => ({ major: e.name === 'MajorGC', ms: e.dur / 1000 }));
  const major = pauses.filter((p) => p.major);
  return {
    majors: major.length, minors: pauses.length - major.length,
    longest: Math.max(0, ...pauses.map((p) => p.ms)), over8: pauses.filter((p) => p.ms > 8).length,
  };
}

const results = {};
for (const b of builds) results[b.name] = {};
const better = (a, bb) => (!a || bb.scriptMs < a.scriptMs ? bb : a);
for (let t = 0; t < options.tries; t++) {
  for (const [enemies, throttle] of [[100, 1], [300, 1], [100, 6], [300, 6]]) {
    for (const b of builds) {
      const key = `${enemies}@${throttle}`;
      results[b.name][key] = better(results[b.name][key], await measure(b, enemies, throttle));
    }
  }
}
if (options.gc) for (const b of builds) results[b.name].gc = await gcPauses(b);

const f = (v) => v.toFixed(3);
const rows = [];
for (const enemies of [100, 300]) {
  for (const b of builds) {
    const r = results[b.name][`${enemies}@1`];
    const slow = results[b.name][`${enemies}@6`];
    // The 3D view's own part (World.update and the floating numbers), where the build measures it.
    const world = r.worldMs === undefined ? '–' : `${f(r.worldMs)} (${(r.worldMs / r.stepMs).toFixed(1)}x)`;
    rows.push(`| ${b.name} | ${enemies} (${r.enemies}) | ${f(r.stepMs)} | ${f(r.snapshotMs)} | ${f(r.viewMs)} | ` +
      `${(r.viewMs / r.stepMs).toFixed(1)}x | ${world} | ${f(r.renderMs)} | ${r.drawCalls} | ${f(slow.scriptMs)} |`);
  }
}
console.log('| build | enemies (counted) | step ms | hand-over ms | view ms | view / step | 3D view ms (/ step) | render ms | draw calls | script ms at 6x |');
console.log('|---|---|---|---|---|---|---|---|---|---|');
for (const r of rows) console.log(r);
if (options.gc) {
  console.log(`\ngarbage collection over ${options['gc-minutes']} minutes at about 100 enemies, 4x throttling:`);
  for (const b of builds) {
    const g = results[b.name].gc;
    console.log(`  ${b.name}: ${g.majors} major, ${g.minors} minor, longest ${g.longest.toFixed(1)} ms, ${g.over8} over 8 ms`);
  }
}
await browser.close();
for (const b of builds) b.server.server.close();
