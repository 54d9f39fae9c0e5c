// The WebAssembly core against the native one on the same bot runs, and the browser game's
// first-load size.
//
// Both cores play `sim --runs N --seed S` from a fresh save: the native program as a child
// process, the WebAssembly module through its th_bench_sim export under node. Each is timed a few
// times (the best time counts: the machine's other work only ever slows a run down); the figures
// are game seconds simulated per wall second for each and the native-to-WebAssembly ratio. Both
// runs end on the digest of their final state; equal digests mean the two builds played the very
// same runs (the tools build of the core carries the bot). Then, if web/dist has been built, the
// size of what a first visit downloads: the page, what it names (script, style sheet) and the
// core it starts (module glue and .wasm), as web/serve.mjs sends them (brotli, gzip).
//
//   node --no-experimental-fetch bench/wasm-bench.mjs [--runs N] [--seed S] [--repeat K]
//        [--wasm build/wasm/thunderhold_tools.mjs] [--native build/release/thunderhold] [--dist web/dist]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const options = { runs: 1, seed: 1, repeat: 3, wasm: 'build/wasm/thunderhold_tools.mjs',
                  native: 'build/release/thunderhold', dist: 'web/dist' };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || process.argv[i + 1] === undefined) {
    console.error(`wasm-bench: unknown or incomplete option ${process.argv[i]}`);
    process.exit(2);
  }
  options[key] = typeof options[key] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}

// What a sim's output says: the game seconds of its runs and the digest at its end.
function readSim(text) {
  const gameSeconds = [...text.matchAll(/game ([0-9.]+) s/g)].reduce((sum, m) => sum + Number(m[1]), 0);
  const digest = text.match(/digest = ([0-9a-f]{16})/)?.[1] ?? null;
  const waves = [...text.matchAll(/waves (\d+)/g)].map((m) => Number(m[1]));
  return { gameSeconds, digest, waves };
}

function best(times) {
  return Math.min(...times);
}

let failed = false;
const scratch = mkdtempSync(path.join(os.tmpdir(), 'th-wasm-bench-'));

// --- native ----------------------------------------------------------------
let native = null;
if (existsSync(options.native)) {
  const times = [];
  let result = null;
  for (let k = 0; k < options.repeat; ++k) {
    const save = path.join(scratch, `native-${k}`);
    const start = process.hrtime.bigint();
    const run = spawnSync(options.native, ['sim', '--runs', String(options.runs), '--seed', String(options.seed),
                                           '--save-dir', save, '--record', path.join(scratch, `native-${k}.log`)],
                          { encoding: 'utf8' });
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
    if (run.status !== 0) {
      console.error(`wasm-bench: the native sim failed (status ${run.status}): ${run.stderr}`);
      failed = true;
      break;
    }
    result = readSim(run.stdout + run.stderr);
  }
  if (result) native = { ...result, seconds: best(times) };
} else {
  console.log(`wasm-bench: no native program at ${options.native} (make sim or the release build makes it)`);
}

// --- WebAssembly -------------------------------------------------------------
let wasm = null;
if (existsSync(options.wasm)) {
  const loadStart = process.hrtime.bigint();
  const { default: createThunderhold } = await import(pathToFileURL(path.resolve(options.wasm)).href);
  const core = await createThunderhold({ print: () => {}, printErr: () => {} });
  const loadSeconds = Number(process.hrtime.bigint() - loadStart) / 1e9;
  if (typeof core._th_bench_sim !== 'function') {
    console.log('wasm-bench: this WebAssembly build has no th_bench_sim; rebuild it (make wasm)');
  } else {
    const times = [];
    let result = null;
    for (let k = 0; k < options.repeat; ++k) {
      const start = process.hrtime.bigint();
      const text = core.ccall('th_bench_sim', 'string', ['number', 'number'], [options.runs, options.seed]);
      times.push(Number(process.hrtime.bigint() - start) / 1e9);
      result = readSim(text);
      if (!result.digest) {
        console.error(`wasm-bench: the WebAssembly sim gave no digest: ${text}`);
        failed = true;
        break;
      }
    }
    if (result) wasm = { ...result, seconds: best(times), loadSeconds };
  }
} else {
  console.log(`wasm-bench: no WebAssembly build at ${options.wasm} (make wasm makes it)`);
}

rmSync(scratch, { recursive: true, force: true });

const rate = (r) => r.gameSeconds / r.seconds;
console.log(`\nbot runs: sim --runs ${options.runs} --seed ${options.seed} from a fresh save, best of ${options.repeat} ` +
            `(${os.cpus().length} cores, node ${process.version})`);
if (native) {
  console.log(`  native:      ${native.gameSeconds.toFixed(1)} game s (waves ${native.waves.join(', ')}) in ` +
              `${(native.seconds * 1e3).toFixed(0)} ms, whole program: ${rate(native).toFixed(0)} game seconds per wall second`);
}
if (wasm) {
  console.log(`  WebAssembly: ${wasm.gameSeconds.toFixed(1)} game s (waves ${wasm.waves.join(', ')}) in ` +
              `${(wasm.seconds * 1e3).toFixed(0)} ms: ${rate(wasm).toFixed(0)} game seconds per wall second ` +
              `(module start ${(wasm.loadSeconds * 1e3).toFixed(0)} ms, not counted)`);
}
if (native && wasm) {
  console.log(`  native / WebAssembly speed: ${(rate(native) / rate(wasm)).toFixed(2)}`);
  if (native.digest === wasm.digest) {
    console.log(`  same runs: both end on digest ${native.digest}`);
  } else {
    console.log(`  DIFFERENT RUNS: native digest ${native.digest}, WebAssembly digest ${wasm.digest}`);
    failed = true;
  }
}

// --- first load --------------------------------------------------------------
// As web/serve.mjs serves it: the page, what it names and the core its script imports, in the
// forms written at build time.
const dist = path.resolve(options.dist);
if (existsSync(path.join(dist, 'index.html'))) {
  const { firstLoad } = await import(pathToFileURL(path.resolve('web/serve.mjs')).href);
  const load = await firstLoad(dist);
  console.log(`\nfirst load of the browser game (${path.relative(process.cwd(), dist) || dist}), as served:`);
  for (const f of load.files) {
    console.log(`  ${f.file.padEnd(40)} ${String(f.raw).padStart(9)} B  ${String(f.br).padStart(8)} B br  ` +
                `${String(f.gzip).padStart(8)} B gz`);
  }
  console.log(`  first load: ${(load.raw / 1000).toFixed(1)} kB, ${(load.br / 1000).toFixed(1)} kB brotli, ` +
              `${(load.gzip / 1000).toFixed(1)} kB gzip`);
} else {
  console.log(`\nfirst load: no ${path.join(options.dist, 'index.html')} (make play or make test builds it)`);
}

process.exit(failed ? 1 : 0);
