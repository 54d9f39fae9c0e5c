// Measures how the game sits on a phone (390×844, device pixel ratio 3, touch):
// the share of the screen drawn on, the smallest control, the smallest text and
// the drawn height of the first wave's enemies, on the home screen and in a run,
// with a screenshot of each.
//   node scripts/measure-layout.mjs [--dir dist] [--tag after] [--out ../artifacts/browser]
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../tests/chromium.mjs';
import { figures, probe } from '../tests/layout-probe.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: {
    dir: { type: 'string', default: path.join(here, '../dist') },
    tag: { type: 'string', default: 'after' },
    out: { type: 'string', default: path.join(here, '../../artifacts/browser') },
    width: { type: 'string', default: '390' },
    height: { type: 'string', default: '844' },
  },
});

mkdirSync(values.out, { recursive: true });
const { server, port } = await startServer({ port: 0, host: '127.0.0.1', dir: values.dir });
const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
try {
  const context = await browser.newContext({
    viewport: { width: Number(values.width), height: Number(values.height) },
    deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${port}/?seed=5`);
  await page.waitForFunction(() => window.thunderhold?.widget('btnStart') && !window.thunderhold.widget('panelCloud'),
    null, { timeout: 30000 });
  await page.waitForTimeout(500);
  const home = figures(await probe(page));
  await page.screenshot({ path: path.join(values.out, `home-${values.tag}.png`) });

  const start = await page.evaluate(() => {
    const r = window.thunderhold.element(window.thunderhold.widget('btnStart').id).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(start.x, start.y);
  await page.waitForFunction(() => window.thunderhold.frame().models.filter((m) => /^enemy\.\w+$/.test(m[1])).length >= 3,
    null, { timeout: 60000 });
  await page.evaluate(() => window.thunderhold.advance(3));
  await page.waitForTimeout(300);
  const run = figures(await probe(page));
  await page.screenshot({ path: path.join(values.out, `run-${values.tag}.png`) });

  const line = (name, f) => `${name}: screen used ${(f.usedShare * 100).toFixed(0)}%, smallest target ` +
    `${f.smallestTarget.size.toFixed(1)} px (${f.smallestTarget.n}), smallest text ${f.smallestText.size.toFixed(1)} px ` +
    `(${f.smallestText.n})${f.enemyPx === null ? '' : `, enemy ${f.enemyPx.toFixed(1)} px tall`}`;
  console.log(`[${values.tag}] ${values.width}×${values.height}`);
  console.log(line('home', home));
  console.log(line('run', run));
} finally {
  await browser.close();
  server.close();
}
