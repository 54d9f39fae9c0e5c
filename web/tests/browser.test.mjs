// The browser suite: headless chromium plays the built game (web/dist) the way
// a player does. Presses go through the page's real pointer events at the
// widgets' drawn places, so the whole road is tested: HTML layout, the input
// layer, the core's hit test and the game. Long stretches of play are
// fast-forwarded through the page's own hook (the core runs them in frames of
// a thirtieth of a second), never by sleeping.
//
// Screenshots of the home screen, a run and the game-over screen are kept in
// artifacts/browser/. Needs Debian's chromium (or CHROMIUM=/path/to/chrome).
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const artifacts = path.resolve(here, '../../artifacts/browser');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set CHROMIUM)');
}

// Headless, software WebGL, and nothing that reaches for the network.
const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic',
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
];

let server;
let browser;
let page;
let base;
const problems = [];

before(async () => {
  mkdirSync(artifacts, { recursive: true });
  // The core with the script runner, which the tests drive the game with (core.script).
  const s = await startServer({ port: 0, host: '127.0.0.1', tools: path.resolve(here, '../../build/wasm') });
  server = s.server;
  base = `http://127.0.0.1:${s.port}/`;
  browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
  const context = await browser.newContext({ viewport: { width: 540, height: 1000 }, deviceScaleFactor: 1 });
  // The page's vibrations are recorded (headless chromium has no motor to drive).
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => {
      window.vibrations.push(ms);
      return true;
    };
  });
  page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// ---------------------------------------------------------------- helpers

const frame = () => page.evaluate(() => window.thunderhold.frame());

// The drawn text of a shown widget, read from the page itself.
async function textOf(name) {
  return page.evaluate((n) => {
    const w = window.thunderhold.widget(n);
    const el = w && window.thunderhold.element(w.id);
    return el ? el.querySelector(':scope > .txt')?.textContent ?? '' : null;
  }, name);
}

// Clicks a shown widget where the page draws it (by id, or the first shown one of a name).
async function click(widget) {
  const box = await page.evaluate((w) => {
    const entry = typeof w === 'number' ? { id: w } : window.thunderhold.widget(w);
    const el = entry && window.thunderhold.element(entry.id);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, widget);
  assert.ok(box, `widget ${widget} is not on screen`);
  await page.mouse.click(box.x, box.y);
}

async function waitForWidget(name, timeout = 20000) {
  await page.waitForFunction((n) => !!window.thunderhold && window.thunderhold.widget(n) !== null, name, { timeout });
}

// Fast-forwards in chunks until `until(frame)` holds, closing the
// advertisements that come up on the way with the overlay's own buttons.
async function playUntil(until, { maxSeconds, chunk = 2, what }) {
  for (let t = 0; t <= maxSeconds; t += chunk) {
    const f = await page.evaluate((c) => window.thunderhold.advance(c), chunk);
    if (until(f)) return f;
    if (f.ad) await closeAd();
  }
  assert.fail(`${what}: not within ${maxSeconds} s of play`);
}

// Closes an advertisement that is on screen, the way a player does.
async function closeAd() {
  const f = await frame();
  if (!f.ad) return;
  const watched = await page.locator('.ad-claim').isVisible();
  await page.locator(watched ? '.ad-claim' : '.ad-close').click();
  await page.evaluate(() => window.thunderhold.advance(0.1));
}

const shown = (f, name) => f.widgets.some((w) => w.n === name && w.on === 1);
const money = (text) => Number(String(text).replace(/[^\d.]/g, ''));

// ---------------------------------------------------------------- the game

test('a fresh player plays a whole run in the browser and keeps the thunder', async (t) => {
  await page.goto(`${base}?tools=1&seed=11`);
  await waitForWidget('btnStart');
  // The clouds of the opening clear first.
  await page.waitForFunction(() => window.thunderhold.widget('panelCloud') === null, null, { timeout: 15000 });

  await t.test('the home screen shows its Chinese texts and the starting currencies', async () => {
    assert.equal(await textOf('txtThunderAmountHome'), '200.00');
    assert.equal(await textOf('txtGemAmountHome'), '100.00');
    const texts = await page.locator('#widgets').innerText();
    for (const words of ['开始战斗', '主页', '工坊', '卡牌', '商店', '荒漠前哨', '防御塔攻击', '最佳波次']) {
      assert.ok(texts.includes(words), `"${words}" is not on the home screen`);
    }
    await page.screenshot({ path: path.join(artifacts, 'home.png') });
    // What the first visit downloads (compressed, as served).
    const bytes = await page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource'))
      .reduce((sum, e) => sum + (e.transferSize || 0), 0));
    console.log(`# first load: ${(bytes / 1024).toFixed(0)} KiB transferred`);
    assert.ok(bytes < 1.5 * 1024 * 1024, `${bytes} bytes on the first load`);
  });

  let coinsAfterStart = 0;
  await t.test('the start button begins a run that enemies walk into', async () => {
    await click('btnStart');
    await page.waitForFunction(() => window.thunderhold.widget('panelGame') !== null, null, { timeout: 5000 });
    assert.equal(await textOf('txtWaveCount'), '波次1');
    assert.ok((await page.evaluate(() => window.thunderhold.sounds())).includes('game_start'),
      'the start button\'s sound is played');
    assert.equal(await page.evaluate(() => document.getElementById('banner').classList.contains('on')), true,
      'the banner shows while the run lasts');
    await page.waitForFunction(
      () => window.thunderhold.frame().models.some((m) => m[1].startsWith('enemy.')), null, { timeout: 30000 });
    // Once the camera has flown into place, the run is worth a picture.
    await page.evaluate(() => window.thunderhold.advance(4));
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(artifacts, 'run.png') });
    coinsAfterStart = money(await textOf('txtCoinAmount'));
  });

  await t.test('killing the first wave moves the wave label on', async () => {
    await playUntil((f) => f.widgets.some((w) => w.n === 'txtWaveCount' && w.lbl?.sp[0]?.[0] === '波次2'),
      { maxSeconds: 120, what: 'wave 2' });
    assert.equal(await textOf('txtWaveCount'), '波次2');
    assert.ok(money(await textOf('txtCoinAmount')) > coinsAfterStart, 'kills and the wave bonus pay coins');
  });

  await t.test('coins buy an in-run upgrade', async () => {
    await closeAd();
    const f = await frame();
    const buy = f.widgets.find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1);
    assert.ok(buy, 'no affordable upgrade after the first wave');
    const value = () => page.evaluate((rowId) => {
      const fr = window.thunderhold.frame();
      const v = fr.widgets.find((w) => w.p === rowId && w.n === 'value');
      return window.thunderhold.element(v.id).textContent;
    }, buy.p);
    // The price on the button rises with every level bought (a whole-number value may not).
    const price = () => page.evaluate((buyId) => {
      const fr = window.thunderhold.frame();
      const v = fr.widgets.find((w) => w.p === buyId && w.lbl);
      return v ? window.thunderhold.element(v.id).textContent : '';
    }, buy.id);
    const shown = async () => `${await value()} / ${await price()}`;
    const before = { coins: money(await textOf('txtCoinAmount')), shown: await shown() };
    await click(buy.id);
    await page.waitForTimeout(200);
    const afterBuy = { coins: money(await textOf('txtCoinAmount')), shown: await shown() };
    assert.ok(afterBuy.coins < before.coins, `coins ${before.coins} → ${afterBuy.coins}`);
    assert.notEqual(afterBuy.shown, before.shown, 'the upgrade\'s value and price show the new level');
    assert.ok((await page.evaluate(() => window.vibrations)).includes(10), 'a purchase vibrates for 10 ms');
    assert.ok((await page.evaluate(() => window.thunderhold.sounds())).includes('upgrade_skill'));

    // Holding the button down keeps buying (the core repeats while the finger stays).
    await page.evaluate(() => window.thunderhold.core.script('call GameManager.GiveCoin 100000\ncall UpgradePanelUI.GetUpgradeCostStatus\n'));
    const held = await page.evaluate((id) => {
      const r = window.thunderhold.element(id).getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, buy.id);
    const beforeHold = await shown();
    await page.mouse.move(held.x, held.y);
    await page.mouse.down();
    await page.evaluate(() => window.thunderhold.advance(3));
    await page.mouse.up();
    const afterHold = await shown();
    const steps = (await page.evaluate(() => window.thunderhold.sounds())).filter((c) => c === 'upgrade_skill').length;
    assert.notEqual(afterHold, beforeHold);
    assert.ok(steps >= 3, `a three-second hold bought ${steps - 1} more levels`);
  });

  await t.test('a tap on a first-aid kit in the 3D view collects it', async () => {
    // A kit for sure (the game places one only by chance), where the page draws it.
    await page.evaluate(() => window.thunderhold.core.script(
      'set GameManager.firstaidChance 100\ncall GameManager.SpawnMedkit\n'));
    const f = await page.evaluate(() => window.thunderhold.advance(0.5));
    const kit = f.models.find((m) => m[1] === 'kit');
    assert.ok(kit, 'no kit on the field');
    const at = await page.evaluate((k) => window.thunderhold.screenOf(k[3], k[4] + 0.3, k[5]), kit);
    assert.ok(at, 'the kit is out of view');
    await page.mouse.click(at.x, at.y);
    const after = await page.evaluate(() => window.thunderhold.advance(0.2));
    assert.ok(!after.models.some((m) => m[0] === kit[0]), 'the tapped kit is still there');
  });

  let thunderWon = 0;
  await t.test('the tower falls and the game-over screen shows the run', async () => {
    // Full speed: the speed button steps up to 5x.
    for (let i = 0; i < 6 && (await textOf('txtTime')) !== '5x'; i++) {
      await closeAd();
      await click('btnTimeUp');
      await page.evaluate(() => window.thunderhold.advance(0.05));
    }
    assert.equal(await textOf('txtTime'), '5x');
    await playUntil((f) => shown(f, 'panelGameover'), { maxSeconds: 1500, chunk: 5, what: 'game over' });
    // The statistics are filled in as the panel opens.
    await page.evaluate(() => window.thunderhold.advance(3));
    await page.waitForTimeout(300);
    const texts = await page.locator('[data-name="panelGameover"]').innerText();
    assert.ok(texts.includes('游戏结束'), texts);
    assert.ok(texts.includes('继续'), texts);
    thunderWon = money(await textOf('txtGameoverThunderAmount'));
    await page.screenshot({ path: path.join(artifacts, 'gameover.png') });
  });

  let thunderAtHome = 0;
  await t.test('leaving the game-over screen returns home with the thunder of the run', async () => {
    await click('btnNext');
    await playUntil((f) => shown(f, 'btnStart'), { maxSeconds: 30, chunk: 0.5, what: 'the home screen' });
    thunderAtHome = money(await textOf('txtThunderAmountHome'));
    assert.ok(thunderAtHome > 200, `thunder at home ${thunderAtHome} (won ${thunderWon})`);
  });

  await t.test('a reload finds the saved thunder', async () => {
    const saved = await page.evaluate(() => localStorage.getItem('thunderhold.save'));
    assert.match(saved ?? '', /^thunderhold-save 1 [0-9a-f]{8}\n/);
    await page.reload();
    await waitForWidget('btnStart');
    assert.equal(money(await textOf('txtThunderAmountHome')), thunderAtHome);
  });

  assert.deepEqual(problems, []);
});

test('a save cut short in the browser keeps its intact records and a copy of the damage', async () => {
  await page.goto(`${base}?tools=1&seed=13`);
  await waitForWidget('btnStart');
  const thunder = money(await textOf('txtThunderAmountHome'));
  const saved = await page.evaluate(() => localStorage.getItem('thunderhold.save'));
  // The tab closed in the middle of the last lines: the end line and a record's end are gone.
  const cut = saved.slice(0, saved.lastIndexOf('\nend ') - 3);
  await page.evaluate((text) => {
    localStorage.setItem('thunderhold.save', text);
    for (let n = 1; n < 5; n++) localStorage.removeItem(`thunderhold.save.damaged-${n}`);
  }, cut);
  await page.reload();
  await waitForWidget('btnStart');
  assert.equal(money(await textOf('txtThunderAmountHome')), thunder, 'the thunder record was intact');
  const after = await page.evaluate(() => ({
    aside: localStorage.getItem('thunderhold.save.damaged-1'),
    save: localStorage.getItem('thunderhold.save'),
  }));
  assert.equal(after.aside, cut, 'the damaged bytes are kept aside as they were');
  await page.evaluate(() => window.thunderhold.advance(1));
  // Garbage in place of a save starts the game fresh rather than failing.
  await page.evaluate(() => localStorage.setItem('thunderhold.save', '\u0000\u00ff not a save \ud83d'));
  await page.reload();
  await waitForWidget('btnStart');
  assert.equal(await textOf('txtGemAmountHome'), '100.00');
  assert.deepEqual(problems, []);
});

test('a hundred enemies on the field keep the frame rate steady', async () => {
  await page.goto(`${base}?tools=1&seed=12`);
  await waitForWidget('btnStart');
  await page.waitForFunction(() => window.thunderhold.widget('panelCloud') === null, null, { timeout: 15000 });
  await click('btnStart');
  await page.waitForFunction(() => window.thunderhold.widget('panelGame') !== null, null, { timeout: 5000 });
  await page.evaluate(() => window.thunderhold.advance(6));
  // A crowd from the spawner itself (its quota for the wave raised first) around a tower that
  // holds out, then real time in the page.
  const said = await page.evaluate(() => window.thunderhold.core.script(
    'set PlayerHealth.maxHeatlh 10000000\nset PlayerHealth.currentHealth 10000000\n' +
    'set GameManager.fighterPerWave[0] 500\n' + 'call EnemySpawner.FighterSpawn\n'.repeat(100)));
  assert.equal(said, '');
  const enemies = () => page.evaluate(() => window.thunderhold.frame().models.filter((m) =>
    /^enemy\.[A-Za-z]+$/.test(m[1]) || m[1] === 'enemy.tank.hull').length);
  const crowd = await enemies();
  assert.ok(crowd >= 100, `${crowd} enemies on the field`);
  // The page settles its drawing resolution to the device first, as it does for a player.
  await page.waitForTimeout(3000);
  const sample = await page.evaluate(async () => {
    // Frames the page draws in three seconds, and the core's share of each.
    const start = performance.now();
    let frames = 0;
    let worst = 0;
    let last = start;
    await new Promise((done) => {
      const count = (now) => {
        frames++;
        worst = Math.max(worst, now - last);
        last = now;
        if (now - start < 3000) requestAnimationFrame(count);
        else done();
      };
      requestAnimationFrame(count);
    });
    return { fps: frames / ((performance.now() - start) / 1000), worstMs: worst, ...window.thunderhold.perf() };
  });
  const still = await enemies();
  console.log(`# 100 enemies: ${crowd} at start, ${still} after the sample; ${sample.fps.toFixed(1)} fps ` +
    `(worst frame ${sample.worstMs.toFixed(0)} ms); core step ${sample.stepMs.toFixed(2)} ms, snapshot ` +
    `${sample.snapshotMs.toFixed(2)} ms, draw ${sample.drawMs.toFixed(2)} ms, ${sample.drawCalls} draw calls, ` +
    `resolution ${(sample.quality * 100).toFixed(0)}%`);
  await page.screenshot({ path: path.join(artifacts, 'crowd.png') });
  assert.ok(still >= 80, `the crowd thinned to ${still} before it was measured`);
  assert.ok(sample.fps >= 12, `${sample.fps.toFixed(1)} frames per second`);
  assert.deepEqual(problems, []);
});
