// What the balance lab's bot runs come to: figures per run over the seeds, the
// run on which each map opens, where the thunder went, the marginal value of
// every item, and the curve's targets, as one report object and as text.

const CATEGORIES = ['atk', 'def', 'util'];
const ITEM_COUNTS = { atk: 12, def: 16, util: 10 };
// Runs before this one must all end, and the curve must be smooth up to it.
const HORIZON = 60;
export const TARGETS = {
  firstRunWaves: [5, 12],
  mapOpens: { 1: [3, 10], 2: [12, 30], 3: [30, 60] },
  noEndlessBefore: HORIZON,
  largestJump: 10,
  dominance: 2,
  // How many standard errors a figure must clear before the judgement trusts it.
  certainty: 2,
};
// Phases of the game for where the thunder went.
const PHASES = [[1, 10], [11, 30], [31, 60], [61, Infinity]];

export function quantile(values, q) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const pos = (v.length - 1) * q;
  const lo = Math.floor(pos);
  const hi = Math.ceil(pos);
  return v[lo] + (v[hi] - v[lo]) * (pos - lo);
}
const median = (v) => quantile(v, 0.5);
const mean = (v) => (v.length ? v.reduce((a, b) => a + b, 0) / v.length : null);
const standardError = (v) => {
  if (v.length < 2) return 0;
  const m = mean(v);
  return Math.sqrt(v.reduce((a, b) => a + (b - m) ** 2, 0) / (v.length - 1) / v.length);
};

function spread(values) {
  return { median: median(values), min: quantile(values, 0), p25: quantile(values, 0.25),
    p75: quantile(values, 0.75), max: quantile(values, 1), n: values.length };
}

// The items the workshop shows after these runs' home visits (attack starts with two groups open,
// defence and utility with one; each unlock step opens one more group of two).
export function openItems(runs) {
  const unlocks = { atk: 0, def: 0, util: 0 };
  for (const r of runs) for (const c of CATEGORIES) unlocks[c] += r.home?.unlocks?.[c] ?? 0;
  const open = [];
  for (const c of CATEGORIES) {
    const groups = (c === 'atk' ? 2 : 1) + unlocks[c];
    for (let i = 0; i < ITEM_COUNTS[c]; i++) if (Math.floor(i / 2) < groups) open.push(`${c}${i}`);
  }
  return open;
}

// A run's waves, and the best wave after it (a run cut as endless saves no record, so its waves count).
function perSeedCurve(runs) {
  let best = 0;
  return runs.map((r) => {
    best = Math.max(best, r.bestWave ?? 0, r.waves ?? 0);
    return { ...r, best };
  });
}

function mapOpenRuns(runs) {
  const opens = {};
  for (const m of [1, 2, 3]) {
    const r = runs.find((x) => (x.mapsOpen ?? 1) > m);
    opens[m] = r ? r.run : null;
  }
  return opens;
}

function strategyFigures(strategy, seedSeries, maxWaves) {
  const curves = seedSeries.map((s) => perSeedCurve(s.runs));
  const length = Math.max(0, ...curves.map((c) => c.length));
  const perRun = [];
  for (let i = 0; i < length; i++) {
    const at = curves.map((c) => c[i]).filter(Boolean);
    perRun.push({
      run: i + 1,
      waves: spread(at.map((r) => r.waves)),
      best: spread(at.map((r) => r.best)),
      thunder: spread(at.map((r) => r.thunderGained)),
      gems: spread(at.map((r) => r.gemsGained)),
      minutes: spread(at.map((r) => r.realSeconds / 60)),
      endless: at.filter((r) => r.endless).length,
    });
  }
  const opens = curves.map((c) => mapOpenRuns(c));
  const mapOpens = {};
  for (const m of [1, 2, 3]) {
    const runsOpened = opens.map((o) => o[m]);
    const known = runsOpened.filter((x) => x !== null);
    mapOpens[m] = { perSeed: runsOpened, median: known.length * 2 > runsOpened.length ? median(known) : null,
      opened: known.length, seeds: runsOpened.length };
  }
  // Thunder per item (and unlock step), averaged over the seeds, split by phase.
  const spent = {};
  for (const c of curves) {
    for (const r of c) {
      const phase = PHASES.findIndex(([a, b]) => r.run >= a && r.run <= b);
      for (const [what, thunder] of Object.entries(r.home?.thunderSpentOn ?? {})) {
        spent[what] ??= PHASES.map(() => 0);
        spent[what][phase] += thunder / curves.length;
      }
    }
  }
  const endlessBefore = curves.reduce((n, c) => n + c.filter((r) => r.endless && r.run < HORIZON).length, 0);
  const perSeed = seedSeries.map((s, k) => seedFigures(s.seed, curves[k], opens[k], length));
  return {
    strategy, seeds: seedSeries.map((s) => s.seed), runs: length, maxWaves, perRun, mapOpens, spent,
    phases: PHASES.map(([a, b]) => (b === Infinity ? `${a}+` : `${a}-${b}`)), endlessBefore,
    firstRuns: curves.map((c) => c[0]?.waves ?? null),
    perSeed, worstSeed: worstOf(perSeed),
  };
}

// The largest rise of the best wave from one run to the next before the horizon, and the run it rose into.
function largestJump(bests) {
  let jump = 0;
  let at = null;
  for (let i = 1; i < Math.min(bests.length, HORIZON); i++) {
    const d = bests[i] - bests[i - 1];
    if (d > jump) { jump = d; at = i + 1; }
  }
  return { jump, at };
}

// One seed against every target of the curve: the targets hold on each seed, not only on the medians.
function seedFigures(seed, curve, opens, length) {
  const inRange = (v, [a, b]) => v !== null && v !== undefined && v >= a && v <= b;
  const { jump, at } = largestJump(curve.map((r) => r.best));
  const endless = curve.filter((r) => r.endless && r.run < HORIZON).length;
  const first = curve[0]?.waves ?? null;
  const misses = [];
  if (!inRange(first, TARGETS.firstRunWaves)) misses.push('first run');
  for (const m of [1, 2, 3]) if (!inRange(opens[m], TARGETS.mapOpens[m])) misses.push(`map ${m}`);
  if (endless) misses.push('endless');
  if (jump > TARGETS.largestJump) misses.push('jump');
  if (length >= HORIZON - 1 && curve.length < HORIZON - 1) misses.push('cut short');
  return { seed, first, opens, endless, jump, jumpAt: at, runs: curve.length, misses,
    waves: curve.map((r) => r.waves), best: curve.map((r) => r.best),
    minutes: curve.map((r) => Math.round((r.realSeconds / 60) * 10) / 10) };
}

// The seed that misses the most targets, and among those the one whose best wave leaps the most.
function worstOf(perSeed) {
  let worst = null;
  for (const s of perSeed) {
    if (!worst || s.misses.length > worst.misses.length || (s.misses.length === worst.misses.length && s.jump > worst.jump)) worst = s;
  }
  return worst;
}

// Waves added per `thunder` of workshop levels, item by item, at each kept point of the game.
function marginalValues(probes, probeThunder) {
  const stages = [...new Set(probes.map((p) => p.at))].sort((a, b) => a - b);
  return stages.map((at) => {
    const here = probes.filter((p) => p.at === at);
    // Paired: run k from a seed's save with the item against run k from the same save without it
    // (the same random source), so each pair differs by the item and little else.
    const base = new Map(here.filter((p) => !p.item).map((p) => [p.seed, p.runs.map((r) => r.waves)]));
    const byItem = new Map();
    for (const p of here) {
      if (!p.item || !p.probe?.open || !p.probe.levels || !base.has(p.seed) || !p.runs.length) continue;
      const e = byItem.get(p.item) ?? { item: p.item, gains: [], pairs: [], spent: [], levels: [], levelBefore: [] };
      const without = base.get(p.seed);
      const pairs = p.runs.slice(0, without.length).map((r, k) => r.waves - without[k]);
      if (!pairs.length) continue;
      e.pairs.push(...pairs);
      e.gains.push(mean(pairs));
      e.spent.push(p.probe.spent);
      e.levels.push(p.probe.levels);
      e.levelBefore.push(p.probe.levelBefore);
      byItem.set(p.item, e);
    }
    const items = [...byItem.values()].map((e) => ({
      item: e.item,
      wavesAdded: mean(e.gains),
      spent: mean(e.spent),
      levels: mean(e.levels),
      levelBefore: mean(e.levelBefore),
      perThousand: (mean(e.gains) / mean(e.spent)) * 1000,
      // Standard error of the mean paired gain, in the same unit: how far the figure can be trusted.
      perThousandError: (standardError(e.pairs) / mean(e.spent)) * 1000,
      pairs: e.pairs.length,
      // Pairs in which the levels changed the run's end at all: none means the item did nothing there.
      moved: e.pairs.filter((d) => d !== 0).length,
    })).sort((a, b) => b.perThousand - a.perThousand);
    const [first, second] = items;
    let ratio = null;
    if (first && second && first.perThousand > 0) ratio = second.perThousand > 0 ? first.perThousand / second.perThousand : Infinity;
    return { at, baseWaves: spread([...base.values()].map(mean)), items, ratio, judgement: judgeDominance(first, second), seeds: base.size };
  });
}

// Whether the best item of a stage dominates, with the spread of both figures taken into account.
// The best is only measured when it stands clear of zero (more than `certainty` standard errors);
// it dominates when the margin best − 2 × next best stands clear of zero the same way, the margin's
// standard error being sqrt(e1² + 4 e2²); a next best below zero counts as zero. A ratio over 2 inside the noise is not a dominant pick,
// and a ratio under 2 is not a pass when the best itself is noise.
export function judgeDominance(first, second, factor = TARGETS.dominance, certainty = TARGETS.certainty) {
  if (!first) return { resolved: false, dominant: false, margin: null, marginError: null };
  const e1 = first.perThousandError ?? 0;
  const v2 = second ? Math.max(0, second.perThousand) : 0;
  const e2 = second ? second.perThousandError ?? 0 : 0;
  const margin = first.perThousand - factor * v2;
  const marginError = Math.sqrt(e1 ** 2 + (factor * e2) ** 2);
  const resolved = first.perThousand > certainty * e1 && first.perThousand > 0;
  return { resolved, dominant: resolved && margin > certainty * marginError, margin, marginError };
}

function checkTargets(fig, marginal) {
  const t = [];
  const inRange = (v, [a, b]) => v !== null && v >= a && v <= b;
  const seeds = fig.perSeed;
  const outside = (miss) => seeds.filter((s) => s.misses.includes(miss)).map((s) => s.seed);
  const onSeeds = (miss) => {
    const off = outside(miss);
    return off.length ? `; outside on seed${off.length > 1 ? 's' : ''} ${off.join(' ')}` : `; held on all ${seeds.length} seeds`;
  };
  const first = fig.firstRuns.filter((x) => x !== null);
  t.push({ name: `first runs end at waves ${TARGETS.firstRunWaves.join('-')}`,
    value: `run 1 waves ${first.join(' ')}`, ok: first.length > 0 && first.every((w) => inRange(w, TARGETS.firstRunWaves)) });
  for (const m of [1, 2, 3]) {
    const o = fig.mapOpens[m];
    // A plan that stops before the window closes cannot tell a map that opens late from one that never does.
    const unknown = fig.runs < TARGETS.mapOpens[m][1] && o.perSeed.some((x) => x === null);
    t.push({ name: `map ${m} opens in runs ${TARGETS.mapOpens[m].join('-')} on every seed`,
      value: `median ${o.median ?? 'not open'} (per seed ${o.perSeed.map((x) => x ?? '-').join(' ')})` +
        `${unknown ? `; not measured: ${fig.runs} runs played` : onSeeds(`map ${m}`)}`,
      ok: inRange(o.median, TARGETS.mapOpens[m]) && outside(`map ${m}`).length === 0, measured: !unknown });
  }
  t.push({ name: `no run before run ${HORIZON} is endless (reaches wave ${fig.maxWaves})`,
    value: `${fig.endlessBefore} endless`, ok: fig.endlessBefore === 0 });
  const median = largestJump(fig.perRun.map((p) => p.best.median));
  const curve = fig.perRun.filter((p) => p.run <= HORIZON);
  const leaps = [...seeds].sort((a, b) => b.jump - a.jump);
  const top = leaps[0];
  t.push({ name: `best wave grows by at most ${TARGETS.largestJump} from run to run before run ${HORIZON}, on every seed`,
    value: `largest jump ${top ? `${top.jump} on seed ${top.seed}${top.jumpAt ? ` (into run ${top.jumpAt})` : ''}` : '-'}` +
      ` (per seed ${seeds.map((s) => s.jump).join(' ')}); of the median ${median.jump}` +
      `${median.at ? ` (into run ${median.at})` : ''}, best at run ${curve.length} ${curve.at(-1)?.best.median ?? '-'}` +
      `${fig.runs >= HORIZON - 1 ? '' : `; not measured: ${fig.runs} runs played`}`,
    ok: seeds.length > 0 && top.jump <= TARGETS.largestJump && fig.runs >= HORIZON - 1, measured: fig.runs >= HORIZON - 1 });
  if (marginal) {
    const verdict = (j) => (!j.resolved ? 'best not clear of noise' : j.dominant ? 'dominant' : 'not dominant');
    t.push({ name: `no item worth more than ${TARGETS.dominance}x the next best per thunder ` +
      `(beyond ${TARGETS.certainty} standard errors)`,
      value: marginal.map((s) => `after run ${s.at}: ${s.items[0]?.item ?? '-'} ${formatRatio(s.ratio)}x, ` +
        `margin ${num(s.judgement.margin, 2)}±${num(s.judgement.marginError, 2)} ${verdict(s.judgement)}`).join('; '),
      ok: marginal.length > 0 && marginal.every((s) => s.judgement.resolved && !s.judgement.dominant) });
  }
  return t;
}

export function buildReport({ series, probes, problems, meta }) {
  const strategies = [...new Set(series.map((s) => s.strategy))];
  const order = ['balanced', 'greedy', 'none'];
  strategies.sort((a, b) => order.indexOf(a) - order.indexOf(b));
  const figures = {};
  for (const st of strategies) {
    const seedSeries = series.filter((s) => s.strategy === st).sort((a, b) => a.seed - b.seed);
    figures[st] = strategyFigures(st, seedSeries, meta.maxWaves);
  }
  const marginal = marginalValues(probes, meta.probeThunder);
  const targets = {};
  for (const st of strategies) targets[st] = checkTargets(figures[st], st === 'balanced' ? marginal : null);
  return { meta, strategies, figures, marginal, targets, problems };
}

// ok, MISS, or -- for a target the plan played too few runs to judge.
export const targetMark = (t) => (t.measured === false ? '--' : t.ok ? 'ok' : 'MISS');
const pad = (s, n) => String(s).padStart(n);
const num = (v, d = 0) => (v === null || v === undefined ? '-' : Number(v).toFixed(d));
const formatRatio = (r) => (r === null ? '-' : r === Infinity ? 'inf' : r.toFixed(2));

export function formatSummary(report) {
  const { meta } = report;
  const lines = [];
  lines.push(`balance report — data ${meta.dataDigest} (${meta.dataFiles.join(' ')})`);
  lines.push(`plan: ${meta.plan.map((p) => `${p.strategy} seeds 1-${p.seeds} x ${p.runs} runs`).join('; ')}; ` +
    `wave bound ${meta.maxWaves}; revive, doubling and kits on; ${meta.jobs} processes, ${meta.wallSeconds} s`);
  for (const st of report.strategies) {
    const f = report.figures[st];
    lines.push('');
    lines.push(`${st} (seeds ${f.seeds.join(' ')}): medians over the seeds`);
    lines.push(`${pad('run', 4)} ${pad('waves', 6)} ${pad('(min-max)', 10)} ${pad('best', 5)} ${pad('thunder', 9)} ${pad('gems', 5)} ${pad('minutes', 8)} ${pad('endless', 7)}`);
    const show = new Set([1, 2, 3, 4, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, f.runs]);
    for (const p of f.perRun) {
      if (!show.has(p.run)) continue;
      lines.push(`${pad(p.run, 4)} ${pad(num(p.waves.median), 6)} ${pad(`${num(p.waves.min)}-${num(p.waves.max)}`, 10)} ` +
        `${pad(num(p.best.median), 5)} ${pad(num(p.thunder.median), 9)} ${pad(num(p.gems.median), 5)} ` +
        `${pad(num(p.minutes.median, 1), 8)} ${pad(p.endless, 7)}`);
    }
    lines.push(`maps open in run: ${[1, 2, 3].map((m) => `map ${m} ${f.mapOpens[m].median ?? 'not yet'} (${f.mapOpens[m].perSeed.map((x) => x ?? '-').join(' ')})`).join(', ')}`);
    const totals = Object.entries(f.spent).map(([k, v]) => [k, v.reduce((a, b) => a + b, 0)]).sort((a, b) => b[1] - a[1]);
    const all = totals.reduce((a, [, v]) => a + v, 0);
    lines.push(`thunder spent per seed: ${num(all)}; most on ${totals.slice(0, 6).map(([k, v]) => `${k} ${num((100 * v) / (all || 1))}%`).join(', ')}`);
  }
  for (const s of report.marginal) {
    // An item open on fewer of the kept saves says so: its figure rests on fewer pairs.
    const most = Math.max(0, ...s.items.map((i) => i.pairs));
    lines.push('');
    lines.push(`marginal value after run ${s.at} (${s.seeds} seeds, ${most} paired runs per item, ` +
      `about ${meta.probeThunder} thunder of levels each, base waves ${num(s.baseWaves.median, 1)}): waves per 1000 thunder ± standard error`);
    lines.push(`  ${s.items.map((i) => `${i.item} ${num(i.perThousand, 2)}±${num(i.perThousandError ?? 0, 2)}` +
      `${i.pairs < most ? ` (${i.pairs} pairs)` : ''}${i.moved === 0 ? ' (no run moved)' : ''}`).join(', ')}`);
    const j = s.judgement;
    lines.push(`  best / next best: ${formatRatio(s.ratio)}; best − ${TARGETS.dominance} × next best: ${num(j.margin, 2)}±${num(j.marginError, 2)} ` +
      `(dominant only when the best and this margin both clear ${TARGETS.certainty} standard errors)`);
  }
  for (const st of report.strategies) {
    const w = report.figures[st].worstSeed;
    if (st === 'none' || !w) continue;
    lines.push('');
    lines.push(`worst ${st} seed: ${w.seed} (${w.misses.length ? `outside on ${w.misses.join(', ')}` : 'every target held'}; ` +
      `largest jump ${w.jump}${w.jumpAt ? ` into run ${w.jumpAt}` : ''}; maps open in runs ${[1, 2, 3].map((m) => w.opens[m] ?? '-').join(' ')})`);
    lines.push(`  run: waves/best`);
    for (let i = 0; i < w.waves.length; i += 10) {
      lines.push(`  ${pad(i + 1, 3)}: ${w.waves.slice(i, i + 10).map((v, k) => `${v}/${w.best[i + k]}`).join(' ')}`);
    }
  }
  for (const st of report.strategies) {
    if (st === 'none') continue;
    lines.push('');
    lines.push(`targets (${st}):`);
    for (const t of report.targets[st]) lines.push(`  [${targetMark(t)}] ${t.name}: ${t.value}`);
  }
  if (report.problems.length) {
    lines.push('');
    lines.push('problems:');
    for (const p of report.problems) lines.push(`  ${p}`);
  }
  return `${lines.join('\n')}\n`;
}
