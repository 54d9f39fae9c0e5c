// Screenshots of the game as a player meets it, for laying one build beside another: the home
// screen, the first wave, a crowded wave (a hundred enemies more, staged with the tools core), the
// game over and the model gallery, at 390×844 (touch, device pixel ratio 3).
//   node scripts/screenshots.mjs [--dir dist] [--tag now] [--out ../artifacts/shots]
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../tests/chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: {
    dir: { type: 'string', default: path.join(here, '../dist') },
    tag: { type: 'string', default: 'now' },
    out: { type: 'string', default: path.join(here, '../../artifacts/shots') },
    wasm: { type: 'string', default: path.join(here, '../../build/wasm') },
  },
});
mkdirSync(values.out, { recursive: true });
const { server, port } = await startServer({ port: 0, host: '127.0.0.1', dir: values.dir, tools: values.wasm });
const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
const base = `http://127.0.0.1:${port}/`;
const shot = (page, name) => page.screenshot({ path: path.join(values.out, `${name}-${values.tag}.png`) });
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(`${base}?manual=1&tools=1&seed=21`);
  await page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  const play = (seconds) => page.evaluate((s) => window.thunderhold.advance(s, 1 / 60), seconds);
  // The tools core's script: its own hook, or (in earlier builds) through the core itself.
  const script = (text) => page.evaluate((t) => (window.thunderhold.toolsScript ?? ((x) => window.thunderhold.core.script(x)))(t), text);
  await play(4);
  await shot(page, 'home');
  await script('press UIManager.btnStart\n');
  await play(10);
  await shot(page, 'wave1');
  await script(
    'set PlayerHealth.maxHeatlh 100000\nset PlayerHealth.currentHealth 100000\n' +
    [0, 1, 2, 3].map((w) => `set GameManager.fighterPerWave[${w}] 500\n`).join('') +
    'call EnemySpawner.FighterSpawn\n'.repeat(100));
  await play(3);
  await shot(page, 'crowd');
  await script('set PlayerHealth.currentHealth 0\n');
  await play(8);
  await shot(page, 'gameover');
  const gallery = await browser.newPage({ viewport: { width: 1280, height: 1400 } });
  await gallery.goto(`${base}?gallery`);
  await gallery.waitForTimeout(1500);
  await shot(gallery, 'gallery');
  console.log(`screenshots in ${values.out}: home, wave1, crowd, gameover, gallery (-${values.tag}.png)`);
} finally {
  await browser.close();
  server.close();
}
