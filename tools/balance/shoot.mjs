#!/usr/bin/env node
// Pictures of a balance report: headless chromium opens OUT/index.html and
// keeps the whole page and each chart as PNG files beside it.
//
//   node tools/balance/shoot.mjs [OUT]      (OUT defaults to artifacts/balance)
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// playwright-core is one of the browser client's packages.
const { chromium } = createRequire(path.join(root, 'web/package.json'))('playwright-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  return null;
}

export async function shoot(out) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH: no pictures of the report');
  const browser = await chromium.launch({ executablePath, args: ['--headless', '--disable-gpu', '--no-first-run'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
    await page.goto(pathToFileURL(path.join(out, 'index.html')).href);
    await page.waitForFunction(() => window.balanceReady === true);
    const files = [path.join(out, 'report.png')];
    await page.screenshot({ path: files[0], fullPage: true });
    for (const id of await page.evaluate(() => window.balanceCharts.map((c) => c.canvas.id))) {
      const file = path.join(out, `${id}.png`);
      await page.locator(`section:has(#${id.replace(/[^\w-]/g, '')})`).screenshot({ path: file });
      files.push(file);
    }
    return files;
  } finally {
    await browser.close();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const files = await shoot(path.resolve(process.argv[2] ?? path.join(root, 'artifacts/balance')));
    process.stdout.write(`pictures: ${files.map((f) => path.relative(process.cwd(), f)).join(' ')}\n`);
  } catch (e) {
    process.stderr.write(`${e.message}\n`);
    process.exit(1);
  }
}
