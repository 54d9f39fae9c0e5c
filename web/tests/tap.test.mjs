// A finger on a drawn first-aid kit or mine collects it, wherever the game put
// it: on a 390×844 touch phone, kits are placed again and again (the game picks
// one of its kit places each time, so every place comes up) and mines are left
// by fallen enemies, and each one is tapped where the page draws it. The seed
// is new on every run and printed, so a failure can be played again with
// TAP_SEED=N.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (existsSync(path.join(dir, name))) return path.join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

const seed = Number(process.env.TAP_SEED ?? Math.floor(Math.random() * 2 ** 31));
console.log(`# tap test seed ${seed} (TAP_SEED=${seed} plays it again)`);

let server;
let browser;
let page;

before(async () => {
  const s = await startServer({ port: 0, host: '127.0.0.1' });
  server = s.server;
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  page = await context.newPage();
  await page.goto(`http://127.0.0.1:${s.port}/?seed=${seed}&manual=1`);
  await page.waitForFunction(() => window.thunderhold?.widget('btnStart'), null, { timeout: 30000 });
  await page.evaluate(() => window.thunderhold.advance(4));
  const start = await page.evaluate(() => {
    const r = window.thunderhold.element(window.thunderhold.widget('btnStart').id).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(start.x, start.y);
  await page.evaluate(() => window.thunderhold.advance(0.5));
  assert.ok(await page.evaluate(() => window.thunderhold.widget('panelGame') !== null), 'the run did not start');
  // The camera's flight into place, and a tower that outlasts the test.
  await page.evaluate(() => {
    window.thunderhold.advance(4);
    window.thunderhold.core.script('set PlayerHealth.maxHeatlh 1000000\nset PlayerHealth.currentHealth 1000000\n');
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

const models = (kind) => page.evaluate((k) => window.thunderhold.frame().models.filter((m) => m[1] === k), kind);

// Taps one model where the page draws it, `off` CSS px aside of its middle (a thumb is not
// precise: 20 px either way still reaches it); true when it is gone a moment later.
async function tapAway(m, off = 0) {
  const middle = await page.evaluate((e) => window.thunderhold.screenOf(e[3], Math.max(0, e[4]) + 0.3, e[5]), m);
  assert.ok(middle, `${m[1]} ${m[0]} is out of view`);
  const turn = (m[0] % 8) * (Math.PI / 4);
  const at = { x: middle.x + Math.cos(turn) * off, y: middle.y + Math.sin(turn) * off };
  await page.touchscreen.tap(at.x, at.y);
  const f = await page.evaluate(() => window.thunderhold.advance(0.3));
  return { gone: !f.models.some((x) => x[0] === m[0]), at };
}

test('a tap on a drawn first-aid kit collects it, at every place a kit comes down', async () => {
  // Kits only: a mine under a kit would take the tap (one object per tap, the nearer one).
  await page.evaluate(() => window.thunderhold.core.script('set GameManager.firstaidChance 100\nset GameManager.mineChance 0\n'));
  const places = new Set();
  for (let i = 0; i < 12; i++) {
    // A kit is there to be tapped from the frame after it lands.
    await page.evaluate(() => {
      window.thunderhold.core.script('call GameManager.SpawnMedkit\n');
      window.thunderhold.advance(0.5);
    });
    const [kit] = await models('kit');
    assert.ok(kit, 'no kit came down');
    places.add(`${kit[3].toFixed(1)},${kit[5].toFixed(1)}`);
    const { gone, at } = await tapAway(kit, i % 2 ? 20 : 0);
    assert.ok(gone, `the kit at (${kit[3]}, ${kit[5]}), drawn at ${at.x.toFixed(0)},${at.y.toFixed(0)}, is still there`);
  }
  console.log(`# kits tapped at ${places.size} places`);
});

test('a tap on a drawn mine sets it off', async () => {
  // Mines only: the kits of the test before are gone after their ten seconds.
  await page.evaluate(() => {
    window.thunderhold.core.script('set GameManager.firstaidChance 0\nset GameManager.mineChance 100\n');
    window.thunderhold.advance(11);
  });
  let tapped = 0;
  for (let t = 0; t < 90 && tapped < 4; t++) {
    // The fallen enemy's body lies over its mine for a moment after the mine is left.
    await page.evaluate(() => window.thunderhold.advance(2));
    const [mine] = await models('mine');
    if (!mine) {
      await page.evaluate(() => window.thunderhold.advance(1));
      continue;
    }
    const { gone, at } = await tapAway(mine, tapped % 2 ? 20 : 0);
    assert.ok(gone, `the mine at (${mine[3]}, ${mine[5]}), drawn at ${at.x.toFixed(0)},${at.y.toFixed(0)}, is still there`);
    tapped++;
  }
  assert.equal(tapped, 4, 'fewer than four mines were left by fallen enemies');
});
