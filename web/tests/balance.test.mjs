// The balance lab in small: a few short bot runs per strategy and one marginal
// probe, then headless chromium opens the report page and checks that every
// chart drew. The screenshot goes to artifacts/browser/balance.png.
// Needs the native program (build/release or build/debug, or THUNDERHOLD_BIN)
// and Debian's chromium (or CHROMIUM=/path/to/chrome).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import { runLab } from '../../tools/balance/lab.mjs';
import { artifacts, CHROMIUM_ARGS, findChromium } from './helpers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');

function findProgram() {
  if (process.env.THUNDERHOLD_BIN) return process.env.THUNDERHOLD_BIN;
  for (const preset of ['release', 'debug']) {
    const p = path.join(root, 'build', preset, 'thunderhold');
    if (existsSync(p)) return p;
  }
  throw new Error('no native program: build it (cmake --build --preset debug) or set THUNDERHOLD_BIN');
}

let out;
let lab;
let browser;

before(async () => {
  out = mkdtempSync(path.join(os.tmpdir(), 'thunderhold-balance-test-'));
  lab = await runLab({
    bin: findProgram(), out, plan: 'balanced=2x3,greedy=1x3,none=1x2', maxWaves: 12,
    probeAt: '2', probeSeeds: 1, probeRuns: 1, jobs: 2, timeout: 300,
  }, () => {});
  browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
});

after(async () => {
  await browser?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

test('the report names its data, seeds and strategies, and its curves hold together', () => {
  const { report, summary } = lab;
  assert.deepEqual(report.problems, []);
  assert.match(report.meta.dataDigest, /^[0-9a-f]{16}$/);
  assert.match(summary, new RegExp(`data ${report.meta.dataDigest}`));
  assert.match(summary, /balanced seeds 1-2 x 3 runs; greedy seeds 1-1 x 3 runs; none seeds 1-1 x 2 runs/);
  assert.deepEqual(report.strategies, ['balanced', 'greedy', 'none']);
  assert.equal(readFileSync(path.join(out, 'summary.txt'), 'utf8'), summary);
  assert.deepEqual(JSON.parse(readFileSync(path.join(out, 'report.json'), 'utf8')).meta.plan, report.meta.plan);
  for (const st of report.strategies) {
    const f = report.figures[st];
    assert.equal(f.perRun.length, st === 'none' ? 2 : 3, st);
    for (let i = 1; i < f.perRun.length; i++) {
      // The best wave so far never falls, on any seed, so neither does its median.
      assert.ok(f.perRun[i].best.min >= f.perRun[i - 1].best.min, `${st} run ${i + 1}`);
      assert.ok(f.perRun[i].best.median >= f.perRun[i].waves.median, `${st} run ${i + 1}`);
    }
  }
  // The bot that buys nothing spends nothing.
  assert.deepEqual(report.figures.none.spent, {});
  // One probe point, every item measured there open and priced.
  assert.equal(report.marginal.length, 1);
  assert.equal(report.marginal[0].at, 2);
  assert.ok(report.marginal[0].items.length >= 8);
  for (const i of report.marginal[0].items) assert.ok(i.spent > 0 && i.levels >= 1, i.item);
});

test('the report page draws every chart and both tables', async () => {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(pathToFileURL(path.join(out, 'index.html')).href);
  await page.waitForFunction(() => window.balanceReady === true);
  const charts = await page.evaluate(() => window.balanceCharts.map((c) => {
    const { canvas } = c;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = 0;
    for (let k = 3; k < pixels.length; k += 4) if (pixels[k] > 0) inked++;
    return { id: canvas.id, width: canvas.width, height: canvas.height, inked,
      points: c.data.datasets.reduce((n, d) => n + d.data.filter((v) => v !== null).length, 0) };
  }));
  assert.deepEqual(charts.map((c) => c.id).sort(), ['chartBest', 'chartGems', 'chartMaps', 'chartMinutes',
    'chartSpent-balanced', 'chartSpent-greedy', 'chartThunder', 'chartWaves', 'chartWorst']);
  for (const c of charts) {
    assert.ok(c.width > 100 && c.height > 100, `${c.id} has a size`);
    assert.ok(c.points > 0, `${c.id} has data`);
    assert.ok(c.inked > 1000, `${c.id} drew (${c.inked} pixels)`);
  }
  assert.ok(await page.locator('table tr.ok, table tr.miss, table tr.na').count() >= 10);
  // Three runs cannot tell when map 3 opens or how the curve leaps: those targets say so instead of a verdict.
  assert.ok(await page.locator('table tr.na', { hasText: 'not measured' }).count() >= 2);
  assert.ok(await page.locator('table.marginal td.top, table.marginal td.dominant').count() === 1);
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: path.join(artifacts, 'balance.png'), fullPage: true });
  assert.deepEqual(problems, []);
  await page.close();
});
