// The browser suite: headless chromium plays the built game (web/dist) the way
// a player does. Presses go through the page's real pointer events at the widgets'
// drawn places, so the whole road is tested: HTML layout, the input layer, the
// core's hit test and the game. The test holds the page's time (?manual=1) and
// plays every stretch itself (the core runs it in frames of a thirtieth of a
// second), never by sleeping, so a slow or busy machine sees the same game.
//
// Screenshots of the home screen, a run and the game-over screen are kept in
// artifacts/browser/. Needs Debian's chromium (or CHROMIUM=/path/to/chrome).
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { GamePage, artifacts, launch, money, newContext, shown } from './helpers.mjs';

let host;
let game;
let page;
let base;

before(async () => {
  host = await launch();
  base = host.base;
  game = new GamePage(await (await newContext(host.browser)).newPage());
  page = game.page;
});

after(async () => {
  await host?.close();
});

const frame = () => game.frame();
const textOf = (name) => game.textOf(name);
const click = (widget) => game.click(widget);
const advance = (seconds) => game.advance(seconds);
const closeAd = () => game.closeAd();
const playUntil = (until, options) => game.playUntil(until, options);

// ---------------------------------------------------------------- the game

test('a fresh player plays a whole run in the browser and keeps the thunder', async (t) => {
  await game.goto(base, 'seed=11');
  await game.waitForWidget('btnStart');
  // The clouds of the opening clear first.
  await game.waitForGone('panelCloud', 15);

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
    await game.waitForWidget('panelGame', 5);
    assert.equal(await textOf('txtWaveCount'), '波次1');
    assert.ok((await page.evaluate(() => window.thunderhold.sounds())).includes('game_start'),
      'the start button\'s sound is played');
    assert.equal(await page.evaluate(() => document.getElementById('banner').classList.contains('on')), true,
      'the banner shows while the run lasts');
    await playUntil((f) => f.models.some((m) => m[1].startsWith('enemy.')),
      { maxSeconds: 30, chunk: 0.5, what: 'the first enemy' });
    // Once the camera has flown into place, the run is worth a picture.
    await advance(4);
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
    const afterBuy = { coins: money(await textOf('txtCoinAmount')), shown: await shown() };
    assert.ok(afterBuy.coins < before.coins, `coins ${before.coins} → ${afterBuy.coins}`);
    assert.notEqual(afterBuy.shown, before.shown, 'the upgrade\'s value and price show the new level');
    assert.ok((await page.evaluate(() => window.vibrations)).includes(10), 'a purchase vibrates for 10 ms');
    assert.ok((await page.evaluate(() => window.thunderhold.sounds())).includes('upgrade_skill'));
  });

  let thunderWon = 0;
  await t.test('the tower falls and the game-over screen shows the run', async () => {
    // Full speed: the speed button steps up to 5x.
    for (let i = 0; i < 6 && (await textOf('txtTime')) !== '5x'; i++) {
      await closeAd();
      await click('btnTimeUp');
    }
    assert.equal(await textOf('txtTime'), '5x');
    await playUntil((f) => shown(f, 'panelGameover'), { maxSeconds: 1500, chunk: 5, what: 'game over' });
    // The statistics are filled in as the panel opens.
    await advance(3);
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
    await game.reload();
    await game.waitForWidget('btnStart');
    assert.equal(money(await textOf('txtThunderAmountHome')), thunderAtHome);
  });

});

test('a held buy button keeps buying, and a tap on a drawn first-aid kit collects it', async () => {
  // The tools core: coins enough for many levels, and kits placed for sure (the game places one
  // only by chance), are scripted.
  // A game of its own: the run it leaves behind is no business of the tests after it.
  const context = await newContext(host.browser);
  const game = await GamePage.open(context, base, 'seed=11', { tools: true });
  const page = game.page;
  const click = (widget) => game.click(widget);
  const advance = (seconds) => game.advance(seconds);
  await game.waitForWidget('btnStart');
  await game.waitForGone('panelCloud', 15);
  await click('btnStart');
  await game.waitForWidget('panelGame', 5);
  await advance(6);
  await game.script('call GameManager.GiveCoin 100000\ncall UpgradePanelUI.GetUpgradeCostStatus\n');
  // The rows redraw their buttons over the next frame.
  await advance(0.1);
  const buy = (await game.frame()).widgets.find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1);
  assert.ok(buy, 'no affordable upgrade');
  // The upgrade's value and the price on its button.
  const shown = () => page.evaluate((buyId) => {
    const fr = window.thunderhold.frame();
    const text = (w) => (w ? window.thunderhold.element(w.id).textContent : '');
    const row = fr.widgets.find((w) => w.id === buyId).p;
    return `${text(fr.widgets.find((w) => w.p === row && w.n === 'value'))} / ${text(fr.widgets.find((w) => w.p === buyId && w.lbl))}`;
  }, buy.id);
  // Holding the button down keeps buying (the core repeats while the finger stays).
  const held = await page.evaluate((id) => {
    const r = window.thunderhold.element(id).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, buy.id);
  const beforeHold = await shown();
  await page.mouse.move(held.x, held.y);
  await page.mouse.down();
  // Frame by frame, as the page plays them, so every purchase's sound is heard.
  await page.evaluate(() => {
    for (let i = 0; i < 90; i++) window.thunderhold.advance(1 / 30);
  });
  await page.mouse.up();
  const afterHold = await shown();
  const heard = await page.evaluate(() => window.thunderhold.sounds());
  const steps = heard.filter((c) => c === 'upgrade_skill').length;
  assert.notEqual(afterHold, beforeHold);
  assert.ok(steps >= 3, `a three-second hold bought ${steps} levels`);

  // Kits for sure (the game places one only by chance) until one lies where no widget
  // covers it; that one is tapped where the page draws it.
  await game.script('set GameManager.firstaidChance 100\n');
  let kit = null;
  let at = null;
  const covered = [];
  for (let i = 0; i < 8 && !at; i++) {
    await game.script('call GameManager.SpawnMedkit\n');
    const f = await advance(0.5);
    for (const k of f.models.filter((m) => m[1] === 'kit')) {
      try {
        at = await game.worldPointOf(k);
        kit = k;
        break;
      } catch (e) {
        covered.push(e.message);
      }
    }
  }
  assert.ok(at, `no kit lay uncovered: ${covered.join('; ')}`);
  await page.mouse.click(at.x, at.y);
  const after = await advance(0.2);
  assert.ok(!after.models.some((m) => m[0] === kit[0]), 'the tapped kit is still there');
  await context.close();
});

test('a save cut short in the browser keeps its intact records and a copy of the damage', async () => {
  await game.goto(base, 'seed=13');
  await game.waitForWidget('btnStart');
  const thunder = money(await textOf('txtThunderAmountHome'));
  const saved = await page.evaluate(() => localStorage.getItem('thunderhold.save'));
  // The tab closed in the middle of the last lines: the end line and a record's end are gone.
  const cut = saved.slice(0, saved.lastIndexOf('\nend ') - 3);
  await page.evaluate((text) => {
    localStorage.setItem('thunderhold.save', text);
    for (let n = 1; n < 5; n++) localStorage.removeItem(`thunderhold.save.damaged-${n}`);
  }, cut);
  await game.reload();
  await game.waitForWidget('btnStart');
  assert.equal(money(await textOf('txtThunderAmountHome')), thunder, 'the thunder record was intact');
  const after = await page.evaluate(() => ({
    aside: localStorage.getItem('thunderhold.save.damaged-1'),
    save: localStorage.getItem('thunderhold.save'),
  }));
  assert.equal(after.aside, cut, 'the damaged bytes are kept aside as they were');
  await advance(1);
  // Garbage in place of a save starts the game fresh rather than failing.
  await page.evaluate(() => localStorage.setItem('thunderhold.save', '\u0000\u00ff not a save \ud83d'));
  await game.reload();
  await game.waitForWidget('btnStart');
  assert.equal(await textOf('txtGemAmountHome'), '100.00');
});

test('a hundred enemies on the field: the page\'s own time per frame', async () => {
  // The tools core: the crowd and a tower that outlasts it are scripted.
  await game.goto(base, 'seed=12', { tools: true });
  await game.waitForWidget('btnStart');
  await game.waitForGone('panelCloud', 15);
  await click('btnStart');
  await game.waitForWidget('panelGame', 5);
  await advance(6);
  // A crowd from the spawner itself (its quota for the wave raised first) around a tower that
  // holds out.
  const said = await game.script(
    'set PlayerHealth.maxHeatlh 10000000\nset PlayerHealth.currentHealth 10000000\n' +
    'set GameManager.fighterPerWave[0] 500\n' + 'call EnemySpawner.FighterSpawn\n'.repeat(100));
  assert.equal(said, '');
  const enemies = (f) => f.models.filter((m) => /^enemy\.[A-Za-z]+$/.test(m[1]) || m[1] === 'enemy.tank.hull').length;
  const crowd = enemies(await advance(1 / 30));
  assert.ok(crowd >= 100, `${crowd} enemies on the field`);
  // Ninety frames one after another, as the page plays them: the core, the frame hand-over and
  // the view update, timed by the page (a figure to read, not a pass mark: machines differ).
  const sample = await page.evaluate(() => {
    const start = performance.now();
    const parts = window.thunderhold.play(90, 1 / 30);
    return { msPerFrame: (performance.now() - start) / 90, ...parts, ...window.thunderhold.perf() };
  });
  const still = enemies(await frame());
  console.log(`# 100 enemies: ${crowd} at start, ${still} after the sample; page script time ` +
    `${sample.scriptMs.toFixed(2)} ms per frame (core ${sample.stepMs.toFixed(2)}, hand-over ` +
    `${sample.snapshotMs.toFixed(2)}, view ${sample.viewMs.toFixed(2)}), draw ${sample.renderMs.toFixed(2)} ms, ` +
    `${sample.msPerFrame.toFixed(2)} ms per frame in all, ${sample.drawCalls} draw calls, resolution ${(sample.quality * 100).toFixed(0)}%`);
  await page.screenshot({ path: path.join(artifacts, 'crowd.png') });
  assert.ok(still >= 80, `the crowd thinned to ${still} before it was measured`);
});
