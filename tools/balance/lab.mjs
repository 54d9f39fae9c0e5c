#!/usr/bin/env node
// The balance lab: the bot plays many seeds with each strategy, in parallel
// processes, and the lab writes what came of it to OUT (artifacts/balance/):
// index.html (charts), report.json and summary.txt; the summary is printed too.
//
//   node tools/balance/lab.mjs [--bin build/release/thunderhold] [--data data] [--out artifacts/balance]
//       [--plan balanced=24x60,greedy=3x40,none=2x8] [--max-waves 200] [--jobs N]
//       [--probe-at 5,20,35,50] [--probe-seeds 8] [--probe-runs 6] [--probe-thunder 5000]
//       [--timeout SECONDS] [--budget SECONDS] [--from-raw DIR]
//
// A plan entry STRATEGY=SEEDSxRUNS plays seeds 1..SEEDS for RUNS runs each, with
// that strategy in the run and between runs, revive, doubling and kits on. A run
// that completes --max-waves waves counts as endless and is cut there. After the
// runs of --probe-at, each balanced seed up to --probe-seeds keeps its save; from
// each kept save the lab plays --probe-runs runs without the item and again with
// --probe-thunder of workshop levels of each open item, which gives the marginal
// value of every item at that point of the game. The sum is large on purpose:
// a few levels move a run by less than its noise, so the figure per thunder
// comes from many levels and many paired runs. --from-raw DIR makes the report
// again from the bot's lines kept in DIR (OUT/raw of an earlier lab), without playing.
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { buildReport, formatSummary, openItems } from './report.mjs';
import { renderPage } from './page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

export const DEFAULTS = {
  bin: path.join(root, 'build/release/thunderhold'),
  data: path.join(root, 'data'),
  out: path.join(root, 'artifacts/balance'),
  plan: 'balanced=24x60,greedy=3x40,none=2x8',
  maxWaves: 200,
  jobs: os.availableParallelism ? os.availableParallelism() : os.cpus().length,
  probeAt: '5,20,35,50',
  probeSeeds: 8,
  probeRuns: 6,
  probeThunder: 5000,
  // Wall seconds one bot process may take before the lab stops it and reports it cut.
  timeout: 1200,
  // Wall seconds for the whole lab: past them, running processes are stopped (their runs so far
  // count) and nothing more is started, so that make balance ends in time on a small machine.
  budget: 840,
};

// Items whose level changes nothing in play: no probe for them.
export const DISPLAY_ONLY = new Set(['atk5', 'atk7', 'atk11', 'def13', 'def14']);

function parseArgs(argv) {
  const o = { ...DEFAULTS };
  const names = {
    '--bin': 'bin', '--data': 'data', '--out': 'out', '--plan': 'plan', '--max-waves': 'maxWaves',
    '--jobs': 'jobs', '--probe-at': 'probeAt', '--probe-seeds': 'probeSeeds', '--probe-runs': 'probeRuns',
    '--probe-thunder': 'probeThunder', '--timeout': 'timeout', '--budget': 'budget', '--from-raw': 'fromRaw',
  };
  for (let i = 0; i < argv.length; i += 2) {
    const key = names[argv[i]];
    if (!key || i + 1 >= argv.length) throw new Error(`balance lab: unknown or incomplete option ${argv[i]}`);
    o[key] = typeof DEFAULTS[key] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
  }
  if (o.fromRaw) o.fromRaw = path.resolve(o.fromRaw);
  o.bin = path.resolve(o.bin);
  o.data = path.resolve(o.data);
  o.out = path.resolve(o.out);
  return o;
}

export function parsePlan(text) {
  return text.split(',').filter(Boolean).map((entry) => {
    const m = /^(none|greedy|balanced)=(\d+)x(\d+)$/.exec(entry.trim());
    if (!m) throw new Error(`balance lab: plan entry "${entry}" is not STRATEGY=SEEDSxRUNS`);
    return { strategy: m[1], seeds: Number(m[2]), runs: Number(m[3]) };
  });
}

// One digest over every data file (name and bytes), so two reports can be compared.
export function dataDigest(dir) {
  const h = createHash('sha256');
  const files = readdirSync(dir).filter((f) => f.endsWith('.json')).sort();
  for (const f of files) {
    h.update(f);
    h.update('\0');
    h.update(readFileSync(path.join(dir, f)));
    h.update('\0');
  }
  return { digest: h.digest('hex').slice(0, 16), files };
}

// Runs jobs (functions returning promises) with at most `width` at a time; a job may queue more.
function pool(width) {
  const queue = [];
  let running = 0;
  let idle;
  const done = new Promise((resolve) => { idle = resolve; });
  const next = () => {
    while (running < width && queue.length) {
      const job = queue.shift();
      running++;
      job().finally(() => {
        running--;
        next();
        if (!running && !queue.length) idle();
      });
    }
  };
  return {
    add(job, first = false) {
      if (first) queue.unshift(job); else queue.push(job);
      next();
    },
    done: () => { if (!running && !queue.length) idle(); return done; },
  };
}

// One bot process; its JSON lines are parsed. A process past the timeout is stopped (its runs so far count).
// With `raw`, each line is also appended to that file as it comes (to follow a long lab).
function runSim(bin, args, timeoutSeconds, raw = null) {
  return new Promise((resolve) => {
    const child = spawn(bin, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; child.kill('SIGKILL'); }, timeoutSeconds * 1000);
    child.stdout.on('data', (d) => {
      out += d;
      if (raw) appendFileSync(raw, d);
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('close', (code) => {
      clearTimeout(timer);
      const runs = out.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
      resolve({ runs, code, timedOut, err: err.trim() });
    });
  });
}

const EVERYTHING_ON = ['--revive', 'yes', '--double', 'yes', '--kits', 'yes'];
// Real seconds before a run is cut off, far beyond what the wave bound allows.
const RUN_SECONDS = '36000';

// The series kept in a raw folder: STRATEGY-SEED.jsonl, one bot line each.
function readRaw(dir) {
  return readdirSync(dir).filter((f) => /^(none|greedy|balanced)-\d+\.jsonl$/.test(f)).map((f) => {
    const [, strategy, seed] = /^(\w+)-(\d+)\.jsonl$/.exec(f);
    const runs = readFileSync(path.join(dir, f), 'utf8').split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
    return { strategy, seed: Number(seed), runs, timedOut: false };
  });
}

// Writes the report files into OUT and returns the report and its summary.
function writeReport(o, report) {
  mkdirSync(o.out, { recursive: true });
  const summary = formatSummary(report);
  writeFileSync(path.join(o.out, 'report.json'), `${JSON.stringify(report, null, 1)}\n`);
  writeFileSync(path.join(o.out, 'summary.txt'), summary);
  copyFileSync(path.join(root, 'web/node_modules/chart.js/dist/chart.umd.js'), path.join(o.out, 'chart.umd.js'));
  writeFileSync(path.join(o.out, 'index.html'), renderPage(report));
  return { report, summary };
}

export async function runLab(options, log = (line) => process.stderr.write(`${line}\n`)) {
  const o = { ...DEFAULTS, ...options };
  if (o.fromRaw) {
    const series = readRaw(o.fromRaw);
    const { digest, files } = dataDigest(o.data);
    const plan = [...new Set(series.map((s) => s.strategy))].map((strategy) => {
      const mine = series.filter((s) => s.strategy === strategy);
      return { strategy, seeds: mine.length, runs: Math.max(...mine.map((s) => s.runs.length)) };
    });
    return writeReport(o, buildReport({ series, probes: [], problems: [`made from the kept lines in ${o.fromRaw}, without probes`],
      meta: { dataDigest: digest, dataFiles: files, plan, maxWaves: o.maxWaves, probeAt: [], probeSeeds: 0, probeRuns: 0,
        probeThunder: o.probeThunder, jobs: 0, wallSeconds: 0, made: new Date().toISOString() } }));
  }
  if (!existsSync(o.bin)) throw new Error(`balance lab: no program at ${o.bin} (build it: cmake --build --preset release)`);
  const plan = parsePlan(o.plan);
  const probeAt = String(o.probeAt).split(',').filter(Boolean).map(Number);
  const { digest, files } = dataDigest(o.data);
  const work = mkdtempSync(path.join(os.tmpdir(), 'thunderhold-balance-'));
  const started = Date.now();
  const jobs = pool(Math.max(1, o.jobs));
  const deadline = started + o.budget * 1000;
  const secondsLeft = () => Math.max(0, Math.min(o.timeout, (deadline - Date.now()) / 1000));
  let skipped = 0;
  const series = [];  // {strategy, seed, runs, timedOut}
  const probes = [];  // {at, seed, item|null, runs, probe}
  const problems = [];
  // The bot's own lines, as they come, for following a long lab.
  const rawDir = path.join(o.out, 'raw');
  rmSync(rawDir, { recursive: true, force: true });
  mkdirSync(rawDir, { recursive: true });
  const common = ['--json', '--data', o.data, '--max-waves', String(o.maxWaves), '--max-run-seconds', RUN_SECONDS];

  const probeJob = (at, seed, item, dir) => async () => {
    if (!secondsLeft()) { skipped++; return; }
    const saveDir = path.join(dir, item ?? 'base');
    mkdirSync(saveDir, { recursive: true });
    copyFileSync(path.join(dir, `after-run-${at}.dat`), path.join(saveDir, 'save.dat'));
    const args = ['sim', '--runs', String(o.probeRuns), '--seed', String(9000 + seed), '--save-dir', saveDir,
      ...common, '--strategy', 'balanced', '--progression', 'none', ...EVERYTHING_ON];
    if (item) args.push('--probe', `${item.replace(/\d+$/, '')}:${item.match(/\d+$/)[0]}:${o.probeThunder}`);
    const r = await runSim(o.bin, args, secondsLeft());
    if (r.timedOut) problems.push(`probe ${item ?? 'base'} after run ${at}, seed ${seed}: stopped (time bound)`);
    probes.push({ at, seed, item, runs: r.runs, probe: r.runs[0]?.probe ?? null, timedOut: r.timedOut });
  };

  for (const { strategy, seeds, runs } of plan) {
    for (let seed = 1; seed <= seeds; seed++) {
      jobs.add(async () => {
        if (!secondsLeft()) { skipped++; return; }
        const saveDir = path.join(work, `${strategy}-${seed}`);
        const keep = strategy === 'balanced' && seed <= o.probeSeeds ? probeAt.filter((k) => k <= runs) : [];
        const args = ['sim', '--runs', String(runs), '--seed', String(seed), '--save-dir', saveDir, ...common,
          '--strategy', strategy, '--progression', strategy, ...EVERYTHING_ON];
        if (keep.length) args.push('--snapshot-after', keep.join(','));
        const r = await runSim(o.bin, args, secondsLeft(), path.join(rawDir, `${strategy}-${seed}.jsonl`));
        if (r.timedOut) problems.push(`${strategy} seed ${seed}: stopped by the time bound after ${r.runs.length} runs`);
        else if (r.code !== 0) problems.push(`${strategy} seed ${seed}: exit ${r.code} ${r.err.split('\n').pop()}`);
        series.push({ strategy, seed, runs: r.runs, timedOut: r.timedOut });
        log(`balance: ${strategy} seed ${seed}: ${r.runs.length} runs in ${((Date.now() - started) / 1000).toFixed(0)} s`);
        // The probes from this seed's kept saves wait behind the seeds still to play: the curve's
        // targets hold on every seed, so when the budget runs short it is probes that go unplayed.
        for (const at of keep) {
          if (!existsSync(path.join(saveDir, `after-run-${at}.dat`))) continue;
          const open = openItems(r.runs.slice(0, at)).filter((id) => !DISPLAY_ONLY.has(id));
          for (const item of [null, ...open]) jobs.add(probeJob(at, seed, item, saveDir));
        }
      });
    }
  }
  await jobs.done();
  if (skipped) problems.push(`the lab's budget of ${o.budget} s ran out: ${skipped} bot processes were not started`);
  rmSync(work, { recursive: true, force: true });

  const report = buildReport({
    series, probes, problems,
    meta: {
      dataDigest: digest, dataFiles: files, plan, maxWaves: o.maxWaves, probeAt, probeSeeds: o.probeSeeds,
      probeRuns: o.probeRuns, probeThunder: o.probeThunder, jobs: o.jobs, budget: o.budget,
      wallSeconds: Math.round((Date.now() - started) / 1000), made: new Date().toISOString(),
    },
  });
  return writeReport(o, report);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const { summary } = await runLab(parseArgs(process.argv.slice(2)));
    process.stdout.write(summary);
  } catch (e) {
    process.stderr.write(`${e.message}\n`);
    process.exit(2);
  }
}
