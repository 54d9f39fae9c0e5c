// The page as a first visitor gets it: the lean core (no script runner), compressed files with
// hashed names kept by the browser, and a game that starts and plays on the binary frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { firstLoad } from '../serve.mjs';
import { GamePage, newContext, launchForFile } from './helpers.mjs';

const host = launchForFile();
const FIRST_LOAD_BROTLI_MAX = 350_000;  // bytes

test('a first visit downloads the page and the lean core compressed, and a second visit only the page', async () => {
  const context = await newContext(host.browser);
  const game = new GamePage(await context.newPage());
  const responses = [];
  game.page.on('response', (r) => responses.push(r));
  await game.page.goto(`${host.base}?manual=1&seed=5`);
  await game.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  await game.waitForWidget('btnStart');

  // Every file of the first load comes compressed; the hashed ones may be kept for good.
  const files = await Promise.all(responses.map(async (r) => ({
    path: new URL(r.url()).pathname, headers: await r.allHeaders(),
  })));
  const core = files.filter((f) => /thunderhold_web-[\w-]+\.(mjs|wasm)$/.test(f.path));
  assert.equal(core.length, 2, `the page's core, glue and .wasm: ${files.map((f) => f.path).join(', ')}`);
  for (const f of files) {
    assert.match(f.headers['content-encoding'] ?? '', /^(br|gzip)$/, `${f.path} is sent compressed`);
    const hashed = f.path.startsWith('/assets/');
    assert.equal(/immutable/.test(f.headers['cache-control']), hashed, `${f.path}: ${f.headers['cache-control']}`);
  }
  const bytes = await game.page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .reduce((sum, e) => sum + (e.transferSize || 0), 0));
  const served = await firstLoad();
  console.log(`# first load in chromium: ${(bytes / 1000).toFixed(1)} kB transferred ` +
    `(${files[0].headers['content-encoding']}); as served: brotli ${(served.br / 1000).toFixed(1)} kB, ` +
    `gzip ${(served.gzip / 1000).toFixed(1)} kB`);
  // A phone on a slow network waits for every byte of it: the first load as served stays within
  // 350 kB of brotli.
  assert.ok(served.br <= FIRST_LOAD_BROTLI_MAX, `the first load is ${(served.br / 1000).toFixed(1)} kB of brotli as ` +
    `served, over ${FIRST_LOAD_BROTLI_MAX / 1000} kB: ` +
    served.files.map((f) => `${f.file} ${(f.br / 1000).toFixed(1)} kB`).join(', '));

  // The lean core has no script runner; the game still plays, and the page's JSON view of the
  // frame is there for debugging.
  const noScripts = await game.page.evaluate(() => {
    try {
      window.thunderhold.toolsScript('print GameManager.coinAmount');
      return false;
    } catch {
      return true;
    }
  });
  assert.ok(noScripts, 'the page\'s core runs no scripts');
  await game.waitForGone('panelCloud', 15);
  await game.click('btnStart');
  await game.waitForWidget('panelGame', 5);
  await game.advance(20);
  // The view holds a model of the right kind for every model of the frame, read from the floats.
  const drawn = await game.page.evaluate(() => {
    const f = window.thunderhold.frame();
    return { enemies: f.models.filter((m) => m[1].startsWith('enemy.')).length,
      wrong: f.models.filter((m) => window.thunderhold.world.kindOf(m[0]) !== m[1]).map((m) => m[1]) };
  });
  assert.ok(drawn.enemies > 0, 'enemies walk in');
  assert.deepEqual(drawn.wrong, [], 'models drawn as another kind or not at all');

  // A second visit asks again only for the page; the hashed files come from the browser's cache.
  // (The run in progress is offered first, and gone on with.)
  await game.reload('go');
  const reloaded = await game.page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => e.name.includes('/assets/')).map((e) => e.transferSize));
  assert.ok(reloaded.every((n) => n === 0), `hashed files from the cache: ${reloaded.join(', ')} bytes`);
  await context.close();
});

test('a browser that gives no WebGL is told so, with what to try', async () => {
  // As Firefox without a GL driver does: every WebGL context is refused.
  const context = await newContext(host.browser);
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
    };
  });
  const game = new GamePage(await context.newPage());
  await game.page.goto(`${host.base}?manual=1&seed=5`);
  const boot = game.page.locator('#boot.error');
  await boot.waitFor({ timeout: 30000 });
  const text = await boot.innerText();
  assert.match(text, /WebGL/);
  assert.match(text, /硬件加速/, 'it says to turn hardware acceleration on');
  assert.match(text, /换一个浏览器/, 'or to try another browser');
  assert.doesNotMatch(text, /THREE|Error creating/, 'not the renderer\'s own words');
  await context.close();
});
