// The balance report as one page: the report's JSON embedded, drawn with
// Chart.js (chart.umd.js beside the page), so it opens from the disk as it is.

import { targetMark } from './report.mjs';

const escape = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

function targetsTable(report) {
  const rows = [];
  for (const st of report.strategies) {
    if (st === 'none') continue;
    for (const t of report.targets[st]) {
      const mark = targetMark(t);
      rows.push(`<tr class="${mark === '--' ? 'na' : t.ok ? 'ok' : 'miss'}"><td>${escape(st)}</td><td>${mark}</td>` +
        `<td>${escape(t.name)}</td><td>${escape(t.value)}</td></tr>`);
    }
  }
  return `<table><tr><th>strategy</th><th></th><th>target</th><th>measured</th></tr>${rows.join('')}</table>`;
}

function marginalTable(report) {
  if (!report.marginal.length) return '<p>No marginal values were measured.</p>';
  const items = [...new Set(report.marginal.flatMap((s) => s.items.map((i) => i.item)))];
  const cell = (s, id) => {
    const i = s.items.find((x) => x.item === id);
    if (!i) return '<td class="na">-</td>';
    const rank = s.items.indexOf(i);
    const cls = rank === 0 ? (s.judgement?.dominant ? 'dominant' : 'top') : '';
    return `<td class="${cls}" title="${i.levels.toFixed(1)} levels from ${i.levelBefore.toFixed(1)} for ${i.spent.toFixed(0)} thunder, ${i.wavesAdded.toFixed(2)} waves over ${i.pairs ?? 0} paired runs${i.moved === 0 ? ', no run moved' : ''}">${i.perThousand.toFixed(2)}<small> ±${(i.perThousandError ?? 0).toFixed(2)}</small></td>`;
  };
  const head = report.marginal.map((s) => `<th>after run ${s.at}<br><small>base ${s.baseWaves.median?.toFixed(1)} waves, ${s.seeds} seeds</small></th>`).join('');
  const rows = items.map((id) => `<tr><td>${escape(id)}</td>${report.marginal.map((s) => cell(s, id)).join('')}</tr>`);
  const ratios = report.marginal.map((s) => `<td>${s.ratio === null ? '-' : s.ratio === Infinity ? '∞' : s.ratio.toFixed(2)}</td>`).join('');
  const margins = report.marginal.map((s) => {
    const j = s.judgement ?? {};
    const text = j.margin === null || j.margin === undefined ? '-' : `${j.margin.toFixed(2)}<small> ±${j.marginError.toFixed(2)}</small>`;
    return `<td>${text}<br><small>${!j.resolved ? 'best not clear of noise' : j.dominant ? 'dominant' : 'not dominant'}</small></td>`;
  }).join('');
  return `<table class="marginal"><tr><th>item</th>${head}</tr>${rows.join('')}` +
    `<tr class="ratio"><td>best / next best</td>${ratios}</tr>` +
    `<tr class="margin"><td>best − 2 × next best</td>${margins}</tr></table>`;
}

// The worst seed's curve: the targets hold on every seed, so the one furthest from them is shown whole.
function worstSection(report) {
  const w = report.figures.balanced?.worstSeed ?? report.figures[report.strategies[0]]?.worstSeed;
  if (!w) return '';
  const state = w.misses.length ? `outside on ${w.misses.map(escape).join(', ')}` : 'every target held';
  return `<section><h2>The worst seed: ${w.seed}</h2><p>${state}; largest jump of the best wave ${w.jump}` +
    `${w.jumpAt ? ` (into run ${w.jumpAt})` : ''}; maps open in runs ${[1, 2, 3].map((m) => w.opens[m] ?? '-').join(', ')}.</p>` +
    `<canvas id="chartWorst"></canvas></section>`;
}

const CLIENT = String.raw`
const report = JSON.parse(document.getElementById('report').textContent);
const colours = { balanced: '#2563eb', greedy: '#dc2626', none: '#6b7280' };
const charts = [];
Chart.defaults.animation = false;
Chart.defaults.font.size = 12;
function fade(hex) { return hex + '33'; }
function bandChart(id, key, label) {
  const datasets = [];
  for (const st of report.strategies) {
    const f = report.figures[st];
    const runs = f.perRun.map((p) => p.run);
    datasets.push({ label: st + ' min', data: f.perRun.map((p) => ({ x: p.run, y: p[key].min })), borderColor: fade(colours[st]),
      pointRadius: 0, borderWidth: 1, fill: false });
    datasets.push({ label: st + ' max', data: f.perRun.map((p) => ({ x: p.run, y: p[key].max })), borderColor: fade(colours[st]),
      backgroundColor: fade(colours[st]), pointRadius: 0, borderWidth: 1, fill: '-1' });
    datasets.push({ label: st + ' median', data: f.perRun.map((p) => ({ x: p.run, y: p[key].median })), borderColor: colours[st],
      pointRadius: 1.5, borderWidth: 2, fill: false });
  }
  charts.push(new Chart(document.getElementById(id), { type: 'line', data: { datasets },
    options: { parsing: false, scales: { x: { type: 'linear', title: { display: true, text: 'run' } },
      y: { title: { display: true, text: label } } },
      plugins: { legend: { labels: { filter: (i) => i.text.endsWith('median') } } } } }));
}
function medianChart(id, key, label) {
  const datasets = report.strategies.map((st) => ({ label: st, borderColor: colours[st], pointRadius: 1.5, borderWidth: 2,
    data: report.figures[st].perRun.map((p) => ({ x: p.run, y: p[key].median })) }));
  charts.push(new Chart(document.getElementById(id), { type: 'line', data: { datasets },
    options: { parsing: false, scales: { x: { type: 'linear', title: { display: true, text: 'run' } },
      y: { title: { display: true, text: label } } } } }));
}
bandChart('chartBest', 'best', 'best wave so far');
{
  // The seed that misses the most targets (the largest leap among equals), run by run.
  const w = report.figures.balanced?.worstSeed ?? report.figures[report.strategies[0]]?.worstSeed;
  const points = (key) => (w ? w[key].map((y, i) => ({ x: i + 1, y })) : []);
  charts.push(new Chart(document.getElementById('chartWorst'), { type: 'line', data: { datasets: [
    { label: 'best wave so far', data: points('best'), borderColor: colours.balanced, pointRadius: 1.5, borderWidth: 2 },
    { label: 'waves in the run', data: points('waves'), borderColor: '#f59e0b', pointRadius: 1.5, borderWidth: 1 }] },
    options: { parsing: false, scales: { x: { type: 'linear', title: { display: true, text: 'run' } },
      y: { title: { display: true, text: 'waves' } } } } }));
}
bandChart('chartWaves', 'waves', 'waves in the run');
medianChart('chartThunder', 'thunder', 'thunder earned (median)');
medianChart('chartGems', 'gems', 'gems earned (median)');
medianChart('chartMinutes', 'minutes', 'real minutes (median)');
{
  const targets = { 1: [3, 10], 2: [12, 30], 3: [30, 60] };
  const datasets = [{ label: 'target', backgroundColor: '#10b98155', data: [1, 2, 3].map((m) => targets[m]) }];
  for (const st of report.strategies) {
    const o = report.figures[st].mapOpens;
    datasets.push({ label: st + ' (seeds: earliest to latest)', backgroundColor: colours[st],
      data: [1, 2, 3].map((m) => {
        const v = o[m].perSeed.filter((x) => x !== null);
        return v.length ? [Math.min(...v) - 0.4, Math.max(...v) + 0.4] : null;
      }) });
  }
  charts.push(new Chart(document.getElementById('chartMaps'), { type: 'bar',
    data: { labels: ['map 1', 'map 2', 'map 3'], datasets },
    options: { indexAxis: 'y', scales: { x: { title: { display: true, text: 'run on which the map opens' } } } } }));
}
for (const st of report.strategies) {
  const canvas = document.getElementById('chartSpent-' + st);
  if (!canvas) continue;
  const f = report.figures[st];
  const items = Object.keys(f.spent).sort((a, b) => f.spent[b].reduce((x, y) => x + y) - f.spent[a].reduce((x, y) => x + y));
  const shades = ['#93c5fd', '#3b82f6', '#1d4ed8', '#1e3a8a'];
  const datasets = f.phases.map((ph, k) => ({ label: 'runs ' + ph, backgroundColor: shades[k], data: items.map((i) => f.spent[i][k]) }));
  charts.push(new Chart(canvas, { type: 'bar', data: { labels: items, datasets },
    options: { scales: { x: { stacked: true }, y: { stacked: true, title: { display: true, text: 'thunder per seed' } } } } }));
}
window.balanceCharts = charts;
window.balanceReady = true;
`;

export function renderPage(report) {
  const { meta } = report;
  const spentCanvases = report.strategies.filter((st) => st !== 'none')
    .map((st) => `<section><h2>What the thunder was spent on (${escape(st)})</h2><canvas id="chartSpent-${escape(st)}"></canvas></section>`).join('');
  const plan = meta.plan.map((p) => `${escape(p.strategy)}: seeds 1–${p.seeds}, ${p.runs} runs`).join('; ');
  const json = JSON.stringify(report).replace(/</g, '\\u003c');
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Thunderhold balance report ${escape(meta.dataDigest)}</title>
<style>
 body { font: 14px/1.4 system-ui, sans-serif; margin: 1rem auto; max-width: 1100px; padding: 0 1rem; color: #111; }
 section { margin: 1.5rem 0; } canvas { max-height: 360px; }
 table { border-collapse: collapse; font-size: 13px; } td, th { border: 1px solid #ccc; padding: 2px 6px; text-align: right; }
 td:first-child { text-align: left; } tr.miss td { background: #fee2e2; } tr.ok td { background: #dcfce7; } tr.na td { color: #666; }
 td.top { background: #dbeafe; font-weight: bold; } td.dominant { background: #fca5a5; font-weight: bold; } td.na { color: #999; }
 .grid { display: grid; grid-template-columns: 1fr 1fr; gap: 1rem; } code { background: #f3f4f6; }
</style></head><body>
<h1>Thunderhold balance report</h1>
<p>Data digest <code>${escape(meta.dataDigest)}</code> over ${meta.dataFiles.map(escape).join(', ')}. ${plan}.
Revive, doubling and first-aid kits on; a run that reaches wave ${meta.maxWaves} counts as endless and is cut there.
Made ${escape(meta.made)} with ${meta.jobs} processes in ${meta.wallSeconds} s.</p>
<section><h2>Targets</h2>${targetsTable(report)}</section>
<section><h2>Best wave per run</h2><canvas id="chartBest"></canvas></section>
${worstSection(report)}
<section><h2>Waves per run (median, band: lowest to highest seed)</h2><canvas id="chartWaves"></canvas></section>
<div class="grid"><section><h2>Thunder earned per run</h2><canvas id="chartThunder"></canvas></section>
<section><h2>Gems earned per run</h2><canvas id="chartGems"></canvas></section></div>
<div class="grid"><section><h2>Run on which each map opens</h2><canvas id="chartMaps"></canvas></section>
<section><h2>Real minutes a run lasts at the bot's speed</h2><canvas id="chartMinutes"></canvas></section></div>
${spentCanvases}
<section><h2>Marginal value: waves added per 1,000 thunder of workshop levels</h2>
<p>From the balanced bot's saves after the runs named, ${meta.probeRuns} run(s) per seed with and without
about ${meta.probeThunder} thunder of levels of one item (at least one level), divided by the thunder those levels
cost. Each run with the item is paired with the run of the same number from the same save without it (the same
random source); ± is the standard error of the mean paired gain. The best item is marked, red when it dominates:
when it stands more than two standard errors clear of zero and so does best − 2 × next best (its standard error
sqrt(e1² + 4 e2²), a next best below zero counted as zero).</p>${marginalTable(report)}</section>
${report.problems.length ? `<section><h2>Problems</h2><ul>${report.problems.map((p) => `<li>${escape(p)}</li>`).join('')}</ul></section>` : ''}
<script id="report" type="application/json">${json}</script>
<script src="chart.umd.js"></script>
<script>${CLIENT}</script>
</body></html>
`;
}
