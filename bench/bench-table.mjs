// The figures the game's speed is judged by, measured in one run and printed as one table: the
// fixed step at 10, 100 and 1000 enemies natively and in the WebAssembly core (the same battle,
// app/BenchBattle.h) with the growth from one size to the next and the contacts per step; game
// seconds per wall second of the same bot session natively and in the WebAssembly core under node
// (`sim --runs 3 --seed 1`, the save held in memory on both sides) with their ratio and the digests
// both end on; the frame hand-over in the WebAssembly core at 100 enemies (the bridge's frame call
// and its reading on the JavaScript side, per frame: the binary frame the page reads, and the JSON
// one beside it); and the bytes a first visit downloads, as the server sends them.
//
// With --before DIR (a build of an earlier version: its th_bench, thunderhold and, if there, its
// WebAssembly core with the bot, thunderhold_tools or, earlier, thunderhold_web) the same figures of that build are measured in the same run, so the
// two columns compare on the same machine at the same moment. Each figure is the best of a few
// tries (the machine's other work only ever slows a try down), and the tries are taken in rounds,
// one of each build natively and in WebAssembly in turn, so that a busy spell of the machine falls
// on every column alike instead of on one of them.
//
//   node --no-experimental-fetch bench/bench-table.mjs [--native build/release] [--wasm build/wasm]
//        [--dist web/dist] [--before DIR] [--tries N]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { readOptions } from './bench-options.mjs';

const options = readOptions('bench-table', { native: 'build/release', wasm: 'build/wasm', dist: 'web/dist', before: '', tries: 3 });
const SIZES = [10, 100, 1000];

// --- native -------------------------------------------------------------------

// Google Benchmark's JSON: seconds per iteration, counters and label of each benchmark by name.
function runBenchmarks(program, filter, repetitions) {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'th-bench-table-'));
  const out = path.join(scratch, 'figures.json');
  const run = spawnSync(program, [`--benchmark_filter=${filter}`, `--benchmark_out=${out}`,
                                  '--benchmark_out_format=json', `--benchmark_repetitions=${repetitions}`],
                        { encoding: 'utf8', maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error(`${program} failed (status ${run.status}): ${run.stderr}`);
  const figures = JSON.parse(readFileSync(out, 'utf8'));
  rmSync(scratch, { recursive: true, force: true });
  const scale = { ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1 };
  const byName = {};
  for (const b of figures.benchmarks) {
    if (b.run_type !== 'iteration') continue;
    const name = b.run_name ?? b.name;
    const seconds = b.real_time * scale[b.time_unit];
    if (!byName[name] || seconds < byName[name].seconds) byName[name] = { ...b, seconds };
  }
  return byName;
}

function nativeFigures(dir) {
  const program = path.join(dir, 'th_bench');
  if (!existsSync(program)) return null;
  const b = runBenchmarks(program, 'BM_FixedStep|BM_SimSession', 1);
  const f = { step: {}, contacts: {} };
  for (const n of SIZES) {
    const r = b[`BM_FixedStep/${n}`];
    if (r) {
      f.step[n] = r.seconds * 1e6;
      f.contacts[n] = r.contacts;
    }
  }
  // Timed by the wall clock (the name says so), or by the processor in an earlier build.
  const sim = b['BM_SimSession/iterations:5/real_time'] ?? b['BM_SimSession/iterations:5'];
  if (sim) {
    f.botRate = sim.gameSecondsPerWallSecond;
    f.digest = (sim.label ?? '').replace('digest ', '');
  } else {
    // An earlier build without the session benchmark: its program plays the session, and the time
    // its runs took inside it (each report line's wall clock) counts.
    const sim = nativeSession(path.join(dir, 'thunderhold'));
    if (sim) Object.assign(f, sim);
  }
  return f;
}

function nativeSession(program) {
  if (!existsSync(program)) return null;
  let best = null;
  {
    const scratch = mkdtempSync(path.join(os.tmpdir(), 'th-bench-table-'));
    const run = spawnSync(program, ['sim', '--runs', '3', '--seed', '1', '--save-dir', scratch,
                                    '--record', path.join(scratch, 'session.log')], { encoding: 'utf8' });
    rmSync(scratch, { recursive: true, force: true });
    const text = run.stdout + run.stderr;
    const game = [...text.matchAll(/game ([0-9.]+) s/g)].reduce((sum, m) => sum + Number(m[1]), 0);
    const wall = [...text.matchAll(/wall ([0-9.]+) s/g)].reduce((sum, m) => sum + Number(m[1]), 0);
    const rate = game / wall;
    if (!best || rate > best.botRate) best = { botRate: rate, digest: text.match(/digest = ([0-9a-f]{16})/)?.[1] };
  }
  return best;
}

// --- WebAssembly ------------------------------------------------------------------

// Each build's core, made once and kept for the later rounds.
const cores = new Map();

// One try of each figure; the frame hand-over in the last round only (its figure is the middle of
// a few hundred frames): it starts the core's game, after which the core measures nothing else.
async function wasmFigures(dir, last) {
  // The tools core carries the bot; an earlier build had it in its only core.
  const module = ['thunderhold_tools.mjs', 'thunderhold_web.mjs'].map((f) => path.join(dir, f)).find(existsSync);
  if (!module) return null;
  let core = cores.get(module);
  if (!core) {
    const { default: create } = await import(pathToFileURL(path.resolve(module)).href);
    core = await create({ print: () => {}, printErr: () => {} });
    cores.set(module, core);
    // One session untimed first: the engine compiles the core's hot code again, optimised, while
    // it runs, and the native program has no such start.
    core.ccall('th_bench_sim', 'string', ['number', 'number'], [3, 1]);
  }
  const f = { step: {}, contacts: {} };
  const now = () => Number(process.hrtime.bigint()) / 1e9;

  {
    const start = now();
    const text = core.ccall('th_bench_sim', 'string', ['number', 'number'], [3, 1]);
    const seconds = now() - start;
    const game = [...text.matchAll(/game ([0-9.]+) s/g)].reduce((sum, m) => sum + Number(m[1]), 0);
    if (!f.botRate || game / seconds > f.botRate) f.botRate = game / seconds;
    f.digest = text.match(/digest = ([0-9a-f]{16})/)?.[1];
  }

  if (typeof core._th_bench_step === 'function') {
    const steps = { 10: 2000, 100: 1000, 1000: 150 };
    for (const n of SIZES) {
      {
        const line = core.ccall('th_bench_step', 'string', ['number', 'number'], [n, steps[n]]);
        const us = Number(line.match(/step_us=([0-9.]+)/)[1]);
        if (!(f.step[n] <= us)) f.step[n] = us;
        f.contacts[n] = Number(line.match(/contacts=(\d+)/)[1]);
      }
    }
  }

  // The frame hand-over as the page has it, at a crowd of a hundred enemies: the game started, the
  // field filled as the browser suite does, then per frame a sixtieth of a second played and the
  // frame read: the binary frame (its text parsed, every model's floats touched, as
  // web/src/FrameReader.ts does) and, on the next frame, the JSON frame (th_frame and JSON.parse).
  if (last && typeof core._th_script === 'function' && core.ccall('th_init', 'number', ['number'], [12]) === 0) {
    const call = (name, ...args) => core.ccall(name, 'number', args.map(() => 'number'), args);
    call('th_advance', 2, 1 / 60);
    core.ccall('th_script', 'string', ['string'], ['press UIManager.btnStart\nadvance 6\n' +
      'set PlayerHealth.maxHeatlh 10000000\nset PlayerHealth.currentHealth 10000000\n' +
      'set GameManager.fighterPerWave[0] 500\n' + 'call EnemySpawner.FighterSpawn\n'.repeat(100)]);
    call('th_advance', 1, 1 / 60);
    const binary = typeof core._th_frame_binary === 'function';
    const decoder = new TextDecoder();
    const times = { binary: [], json: [] };
    let checksum = 0;  // the floats are read, not skipped
    if (binary) call('th_frame_binary', 1);
    for (let i = 0; i < 400; ++i) {
      call('th_step', 1 / 60);
      const start = now();
      if (binary && i % 2 === 0) {
        const at = call('th_frame_binary', 0) >>> 2;
        const h = core.HEAPU32;
        JSON.parse(decoder.decode(core.HEAPU8.subarray(h[at + 4], h[at + 4] + h[at + 5])));
        const floats = core.HEAPF32.subarray(h[at + 2] >>> 2, (h[at + 2] >>> 2) + h[at + 1] * 16);
        let sum = 0;
        for (let k = 0; k < floats.length; k++) sum += floats[k];
        times.binary.push(now() - start);
        checksum += sum;
      } else {
        const text = core.ccall('th_frame', 'string', [], []);
        JSON.parse(text);
        times.json.push(now() - start);
        f.frameBytes = text.length;
      }
    }
    const median = (a) => (a.length ? [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)] * 1e3 : undefined);
    f.frameMs = median(binary ? times.binary : times.json);
    f.jsonFrameMs = median(times.json);
    f.binaryFrame = binary;
  }
  return f;
}

// --- WebAssembly in the browser -----------------------------------------------------

// The same session and step in headless chromium, the engine the game's players run (newer than
// node's): bench/browser-bench.mjs, in a node of its own, as the browser driver needs node's fetch,
// which the core's glue code must not see here.
function chromiumFigures(wasmDir, distDir) {
  const run = spawnSync(process.execPath, [path.resolve('bench/browser-bench.mjs'), '--wasm', wasmDir,
                                           '--dist', distDir, '--tries', String(options.tries)],
                        { encoding: 'utf8', maxBuffer: 16 << 20 });
  if (run.status !== 0) {
    console.error(`bench-table: no browser figures: ${(run.stderr || run.stdout).trim().split('\n').pop()}`);
    return null;
  }
  return JSON.parse(run.stdout);
}

// --- first load ---------------------------------------------------------------------

// As web/serve.mjs serves it: the page, what it names and the core its script imports, in the
// compressed forms written at build time (the server's own reckoning).
async function firstLoad(distDir) {
  const dist = path.resolve(distDir);
  if (!existsSync(path.join(dist, 'index.html'))) return null;
  const serve = await import(pathToFileURL(path.resolve('web/serve.mjs')).href);
  if (typeof serve.firstLoad !== 'function') return null;
  const load = await serve.firstLoad(dist);
  return { served: Math.min(load.br, load.gzip), gzip: load.gzip, brotli: load.br, files: load.files.length };
}

// --- the table ------------------------------------------------------------------------

// The better of two tries' figures: the least time, the highest rate; what does not vary is taken as is.
function better(kept, f) {
  if (!f || !kept) return kept ?? f;
  for (const n of SIZES) {
    // The contacts after the fastest try's last step.
    if (f.step[n] !== undefined && !(kept.step[n] <= f.step[n])) [kept.step[n], kept.contacts[n]] = [f.step[n], f.contacts[n]];
  }
  if (f.botRate !== undefined && !(kept.botRate >= f.botRate)) kept.botRate = f.botRate;
  for (const k of ['frameMs', 'jsonFrameMs']) if (f[k] !== undefined && !(kept[k] <= f[k])) kept[k] = f[k];
  for (const k of ['frameBytes', 'binaryFrame']) if (f[k] !== undefined && kept[k] === undefined) kept[k] = f[k];
  // A session that ends elsewhere in another try shows both digests, and so differs from the others.
  if (f.digest && kept.digest !== f.digest) kept.digest = kept.digest ? `${kept.digest}|${f.digest}` : f.digest;
  return kept;
}

const before = { native: null, wasm: null };
const nowFigures = { native: null, wasm: null };
for (let round = 0; round < options.tries; ++round) {
  nowFigures.native = better(nowFigures.native, nativeFigures(options.native));
  nowFigures.wasm = better(nowFigures.wasm, await wasmFigures(options.wasm, round === options.tries - 1));
  if (!options.before) continue;
  before.native = better(before.native, nativeFigures(options.before));
  before.wasm = better(before.wasm, await wasmFigures(options.before, round === options.tries - 1));
}
const load = await firstLoad(options.dist);
const browserNow = chromiumFigures(options.wasm, options.dist);

const fmt = (v, digits = 1) => (v === undefined || v === null || Number.isNaN(v) ? '-' : v.toFixed(digits));
const ratio = (a, b) => (a && b ? a / b : undefined);
const rows = [];
const row = (figure, b, n, target = '') => rows.push([figure, b, n, target]);

for (const n of SIZES) {
  row(`fixed step, ${n} enemies, native (us)`, fmt(before.native?.step[n]), fmt(nowFigures.native?.step[n]),
      n === 100 && before.native?.step[n] ? `<= ${fmt(before.native.step[n] / 2)} (half of before)` : '');
}
for (const [a, b] of [[10, 100], [100, 1000]]) {
  row(`  growth ${a} -> ${b} enemies`, `x${fmt(ratio(before.native?.step[b], before.native?.step[a]), 2)}`,
      `x${fmt(ratio(nowFigures.native?.step[b], nowFigures.native?.step[a]), 2)}`, b === 1000 ? '<= x10' : '');
}
row('contacts per step, 10 / 100 / 1000', SIZES.map((n) => before.native?.contacts[n] ?? '-').join(' / '),
    SIZES.map((n) => nowFigures.native?.contacts[n] ?? '-').join(' / '));
for (const n of SIZES) {
  row(`fixed step, ${n} enemies, WebAssembly (us)`, fmt(before.wasm?.step[n]), fmt(nowFigures.wasm?.step[n]));
}
row('  WebAssembly / native, 100-enemy step', fmt(ratio(before.wasm?.step[100], before.native?.step[100]), 2),
    fmt(ratio(nowFigures.wasm?.step[100], nowFigures.native?.step[100]), 2), '<= 1.20');
row('bot session, native (game s per wall s)', fmt(before.native?.botRate, 0), fmt(nowFigures.native?.botRate, 0),
    '>= 10000');
row('bot session, WebAssembly (game s per wall s)', fmt(before.wasm?.botRate, 0), fmt(nowFigures.wasm?.botRate, 0));
row('  native / WebAssembly speed', fmt(ratio(before.native?.botRate, before.wasm?.botRate), 2),
    fmt(ratio(nowFigures.native?.botRate, nowFigures.wasm?.botRate), 2), '<= 1.20');
row('  digests native / WebAssembly', `${before.native?.digest ?? '-'} / ${before.wasm?.digest ?? '-'}`,
    `${nowFigures.native?.digest ?? '-'} / ${nowFigures.wasm?.digest ?? '-'}`, 'equal');
if (browserNow) {
  const engine = `chromium ${browserNow.browser ?? ''}`.trim();
  row(`  in ${engine}: 100-enemy step (us); / native`, '', `${fmt(browserNow.step100)}; ` +
      `${fmt(ratio(browserNow.step100, nowFigures.native?.step[100]), 2)}`, '<= 1.20');
  row(`  in ${engine}: bot session (game s per wall s); native /`, '', `${fmt(browserNow.botRate, 0)}; ` +
      `${fmt(ratio(nowFigures.native?.botRate, browserNow.botRate), 2)}`, '<= 1.20');
  row(`  in ${engine}: digest`, '', browserNow.digest ?? '-', 'equal');
}
const frameKind = (w) => (w?.frameMs === undefined ? '' : w.binaryFrame ? ' (binary)' : ' (JSON)');
row('frame hand-over, 100 enemies, WebAssembly (ms per frame)', fmt(before.wasm?.frameMs, 3) + frameKind(before.wasm),
    fmt(nowFigures.wasm?.frameMs, 3) + frameKind(nowFigures.wasm), '<= 0.100');
row('  the JSON frame beside it (ms per frame; bytes)',
    `${fmt(before.wasm?.jsonFrameMs, 3)}; ${fmt(before.wasm?.frameBytes, 0)}`,
    `${fmt(nowFigures.wasm?.jsonFrameMs, 3)}; ${fmt(nowFigures.wasm?.frameBytes, 0)}`);
row('first load as served (KB)', '', load ? `${fmt(load.served / 1000, 0)} (gzip ${fmt(load.gzip / 1000, 0)}, ` +
    `brotli ${fmt(load.brotli / 1000, 0)}, ${load.files} files)` : '- (build web/dist)', '<= 350');

const widths = [0, 1, 2, 3].map((c) => Math.max(...rows.map((r) => String(r[c]).length),
                                                ['figure', 'before', 'now', 'target'][c].length));
const line = (r) => r.map((v, c) => String(v).padEnd(widths[c])).join('  ').trimEnd();
console.log(`\nThunderhold speed, ${os.cpus().length} cores, node ${process.version}, best of ${options.tries}` +
            (options.before ? `; before: ${options.before}` : ''));
console.log(line(['figure', 'before', 'now', 'target']));
console.log(widths.map((w) => '-'.repeat(w)).join('  '));
for (const r of rows) console.log(line(r));
const digestsDiffer = nowFigures.native?.digest && [nowFigures.wasm?.digest, browserNow?.digest]
  .some((d) => d && d !== nowFigures.native.digest);
if (digestsDiffer) console.log('DIFFERENT GAMES: the native and WebAssembly sessions end on different digests');
process.exit(digestsDiffer ? 1 : 0);
