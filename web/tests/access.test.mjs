// Every player can play: axe-core (WCAG 2.1 A and AA) finds nothing on any screen at a phone's
// and a laptop's size; the keyboard alone plays the first run from home to the game over and back;
// every text over the battle reads against what is drawn behind it; and screenshots of the large
// text size, forced colours and motion turned down are kept. All on the player's own core.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { artifacts, CHROMIUM_ARGS, findChromium, GamePage, newContext, shown, launchForFile } from './helpers.mjs';
import { layoutFaults, probe } from './layout-probe.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

const env = launchForFile();

async function axeViolations(g) {
  if (!(await g.page.evaluate(() => 'axe' in window))) await g.page.addScriptTag({ path: axePath });
  return g.page.evaluate(async (tags) => {
    const r = await window.axe.run(document, { runOnly: { type: 'tag', values: tags }, resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).slice(0, 4).join(', ')}`);
  }, TAGS);
}

// Plays on (at the top speed) until the tower has fallen and the last-chance panel shows.
async function playToLastChance(g) {
  for (let i = 0; i < 3; i++) await g.click('btnTimeUp');
  await g.playUntil((f) => shown(f, 'panelLastChance'), { maxSeconds: 900, chunk: 2, what: 'the last chance' });
}

const VIEWPORTS = [
  { name: 'phone', viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 },
  { name: 'laptop', viewport: { width: 1280, height: 800 } },
];

describe('axe finds nothing on any screen', () => {
  for (const v of VIEWPORTS) {
    test(`at ${v.viewport.width}x${v.viewport.height}`, async () => {
      const { name, ...options } = v;
      // axe goes into the page as an inline script: the test's probe, not the page, so it runs past
      // the server's content policy (which the page itself keeps: keeping.test.mjs).
      const context = await newContext(env.browser, { ...options, bypassCSP: true });
      const g = await GamePage.open(context, env.base);
      const found = [];
      const check = async (screen) => {
        await g.advance(0.5);
        for (const line of await axeViolations(g)) found.push(`${screen}: ${line}`);
      };
      await g.advance(1);
      await check('home');
      for (const tab of ['btnWorkshop', 'btnCards', 'btnMarket']) {
        await g.click(tab);
        await check(tab);
      }
      await g.click('btnHome');
      await g.click('btnOpenSettingsHome');
      await check('home settings');
      await g.click('btnCloseSettingsHome');
      await g.click('btnStart');
      await g.advance(2.5);
      for (const tab of ['btnOpenAtk', 'btnOpenDef', 'btnOpenUtil']) {
        await g.click(tab);
        await check(`run, ${tab}`);
      }
      await g.click('btnPause');
      await check('paused');
      // The pause screen covers the battle's controls: its own button plays on.
      await g.click('btnResume');
      await g.click('btnOpenSettings');
      await check('battle settings');
      await g.click('btnCloseSettings');
      await playToLastChance(g);
      await check('last chance');
      await g.click('btnLastChance');
      await g.advance(0.2);
      assert.ok((await g.frame()).ad, 'the revive shows an advertisement');
      await check('advertisement');
      await g.closeAd();
      await g.waitForWidget('btnNext', 10);
      await check('game over');
      assert.deepEqual(found, [], `axe at ${name}`);
      await context.close();
    });
  }
});

// What the live region has said so far.
const said = (g) => g.page.evaluate(() => Array.from(document.querySelectorAll('[role="status"][aria-live="polite"] p'))
  .map((p) => p.textContent));

// The keyboard only: the focused element's widget name (or the page element's class).
const focusedName = (g) => g.page.evaluate(() => {
  const a = document.activeElement;
  return a?.dataset?.name ?? a?.className ?? '';
});

test('the keyboard alone plays the first run from home to the game over and back home', async () => {
  const context = await newContext(env.browser, { viewport: { width: 1280, height: 800 } });
  const g = await GamePage.open(context, env.base);
  await g.advance(1);
  const key = async (k, seconds = 1 / 30) => {
    await g.page.keyboard.press(k);
    return g.advance(seconds);
  };
  const tabTo = async (name, back = false) => {
    for (let i = 0; i < 60; i++) {
      if ((await focusedName(g)) === name) return;
      await key(back ? 'Shift+Tab' : 'Tab', 0);
    }
    assert.fail(`Tab never reaches ${name}`);
  };
  // Advertisements come and go by key too: the reward once watched, else Esc.
  const playTo = async (until, what, maxSeconds = 900) => {
    for (let t = 0; t < maxSeconds; t += 1) {
      const f = await g.advance(1);
      if (until(f)) return f;
      if (f.ad) {
        const watched = await g.page.locator('.ad-claim').isVisible();
        assert.match(await focusedName(g), watched ? /ad-claim/ : /ad-close|ad-claim/, 'focus is on the advertisement');
        await key(watched ? 'Enter' : 'Escape', 0.1);
      }
    }
    assert.fail(`${what}: not within ${maxSeconds} s`);
  };

  await tabTo('btnStart');
  await key('Enter', 2.5);
  let f = await g.frame();
  assert.ok(shown(f, 'panelGame'), 'Enter on 开始战斗 starts the run');

  // The top speed, by the speed button's own focus.
  await tabTo('btnTimeUp');
  for (let i = 0; i < 3; i++) await key('Space');
  assert.equal((await g.frame()).speed, 5.25);

  // A tab of the upgrade panel by arrows, then an item bought by holding Enter: the hold keeps buying.
  await tabTo('btnOpenAtk');
  await key('ArrowRight');
  assert.equal(await focusedName(g), 'btnOpenDef', 'the arrow moves along the tabs');
  await key('ArrowLeft');
  await key('Enter');
  await playTo(() => true, 'a moment', 30);
  await g.advance(20);
  const level = () => g.page.evaluate(() => {
    const el = document.activeElement;
    const row = el?.parentElement?.parentElement;
    return row?.querySelector('.w[data-name="value"] .txt')?.textContent ?? '';
  });
  await tabTo('btnBuy');
  const before = await level();
  // The first level's price, from the button's own text; a hold that buys more than once spends more.
  const price = Number(await g.page.evaluate(() => document.activeElement.querySelector('.txt').textContent));
  const coins = async () => Number((await g.textOf('txtCoinAmount')).replace(/[^\d.]/g, ''));
  const had = await coins();
  await g.page.keyboard.down('Enter');
  await g.advance(3);
  await g.page.keyboard.up('Enter');
  await g.advance(0.1);
  assert.notEqual(await level(), before, 'holding Enter on the buy button buys');
  assert.ok(had - (await coins()) > price, `the hold keeps buying (${had} coins, ${await coins()} after, price ${price})`);

  // The tower falls: focus is on 复活 in the last-chance dialog.
  f = await playTo((fr) => shown(fr, 'panelLastChance'), 'the last chance');
  await g.advance(0.1);
  assert.equal(await focusedName(g), 'btnLastChance');
  await key('Enter', 0.2);
  f = await g.frame();
  assert.ok(f.ad, 'the revive shows an advertisement');
  assert.match(await focusedName(g), /ad-close/);
  assert.ok(await g.page.evaluate(() => document.getElementById('widgets').inert), 'the game behind the advertisement is inert');
  await g.advance(f.ad.length + 0.2);
  assert.match(await focusedName(g), /ad-claim/, 'the reward takes focus once the advertisement has played');
  await key('Enter', 0.5);
  assert.ok(!shown(await g.frame(), 'panelLastChance'), 'revived');
  f = await playTo((fr) => shown(fr, 'panelGameover'), 'the game over');
  await g.waitForWidget('btnNext', 5);
  await g.advance(0.1);
  await tabTo('btnNext');
  await key('Enter', 1.5);
  f = await g.frame();
  assert.ok(shown(f, 'btnStart') && !shown(f, 'panelGameover'), 'back home');
  await context.close();
});

// Every text drawn over the scene, measured as a player's eye meets it: each text hidden, the
// pixels behind its glyphs sampled from a screenshot, and the text's colour held against them.
// 4.5:1 (3:1 for text 24 CSS px bold and larger, and for icons), met by nine in ten of the pixels
// behind it.
async function textContrasts(g) {
  const texts = await g.page.evaluate(() => {
    const out = [];
    for (const t of document.querySelectorAll('#widgets .w > .txt')) {
      const el = t.parentElement;
      if (el.closest('[inert]') || el.getClientRects().length === 0 || !t.textContent.trim()) continue;
      const range = document.createRange();
      let g = null;
      const walk = document.createTreeWalker(t, NodeFilter.SHOW_TEXT);
      for (let node = walk.nextNode(); node; node = walk.nextNode()) {
        if (!node.textContent.trim()) continue;
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          if (r.width === 0) continue;
          g = g ? { l: Math.min(g.l, r.left), t: Math.min(g.t, r.top), r: Math.max(g.r, r.right), b: Math.max(g.b, r.bottom) }
            : { l: r.left, t: r.top, r: r.right, b: r.bottom };
        }
      }
      // The part in view: inside every list above it and inside the window.
      for (let p = el.parentElement; p && g; p = p.parentElement) {
        if (!p.classList.contains('clip')) continue;
        const c = p.getBoundingClientRect();
        g = { l: Math.max(g.l, c.left), t: Math.max(g.t, c.top), r: Math.min(g.r, c.right), b: Math.min(g.b, c.bottom) };
      }
      if (!g) continue;
      g = { l: Math.max(0, g.l), t: Math.max(0, g.t), r: Math.min(innerWidth, g.r), b: Math.min(innerHeight, g.b) };
      if (g.r - g.l < 2 || g.b - g.t < 2) continue;
      const span = t.querySelector('.runs > span');
      const scale = t.getBoundingClientRect().height / t.offsetHeight;
      const px = parseFloat(getComputedStyle(t).fontSize) * scale;
      out.push({ name: el.dataset.name, text: t.textContent.trim(), color: getComputedStyle(span ?? t).color, px, box: g });
    }
    // Icons: the icon's own colour against what is behind it, 3:1.
    for (const el of document.querySelectorAll('#widgets .w.icon-face')) {
      if (el.closest('[inert]') || el.getClientRects().length === 0) continue;
      if (el.closest('.clip')) continue;  // items of a list: on their buttons, measured with their texts
      const face = el.querySelector(':scope > .face');
      const r = face.getBoundingClientRect();
      if (r.width < 2 || r.bottom > innerHeight || r.top < 0) continue;
      // The middle of the icon, where its shape is.
      const box = { l: r.left + r.width * 0.3, t: r.top + r.height * 0.3, r: r.right - r.width * 0.3, b: r.bottom - r.height * 0.3 };
      out.push({ name: el.dataset.name, text: `icon ${el.dataset.sprite}`, color: getComputedStyle(face).backgroundColor, px: Infinity, box, icon: true });
    }
    return out;
  });
  const hide = await g.page.addStyleTag({
    content: '.w > .txt, .w > .txt * { color: transparent !important; -webkit-text-stroke-color: transparent !important; text-shadow: none !important; }' +
      ' .w.icon-face > .face { visibility: hidden !important; }',
  });
  // CSS animations run on the wall clock: their end, as a player sees them once settled.
  const shot = (await g.page.screenshot({ animations: 'disabled' })).toString('base64');
  await hide.evaluate((el) => el.remove());
  return g.page.evaluate(async ([png, list]) => {
    const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const cx = c.getContext('2d');
    cx.drawImage(img, 0, 0);
    const k = img.width / innerWidth;
    const lum = (r, g, b) => {
      const f = (v) => (v / 255 <= 0.04045 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    return list.map((t) => {
      const [r, gr, b] = t.color.match(/[\d.]+/g).map(Number);
      const fg = lum(r, gr, b);
      const x = Math.floor(t.box.l * k);
      const y = Math.floor(t.box.t * k);
      const d = cx.getImageData(x, y, Math.max(1, Math.floor((t.box.r - t.box.l) * k)), Math.max(1, Math.floor((t.box.b - t.box.t) * k))).data;
      const ratios = [];
      for (let i = 0; i < d.length; i += 4) {
        const bg = lum(d[i], d[i + 1], d[i + 2]);
        ratios.push((Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05));
      }
      ratios.sort((p, q) => p - q);
      const ratio = ratios[Math.floor(ratios.length * 0.1)];
      return { ...t, ratio, needs: t.px >= 24 || t.icon ? 3 : 4.5 };
    });
  }, [shot, texts]);
}

test('every text over the scene reads against what is behind it, on home and in a run', async () => {
  // The test decodes its screenshots in the page from a data: address, past the server's content
  // policy, which lets the page itself fetch only its own files.
  const context = await newContext(env.browser, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
    bypassCSP: true });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  const low = [];
  const measure = async (screen) => {
    for (const t of await textContrasts(g)) {
      const line = `${screen} ${t.name} "${t.text.slice(0, 16)}" ${t.ratio.toFixed(2)}:1 (needs ${t.needs}${t.icon ? '' : `, ${t.px.toFixed(1)} px`})`;
      if (t.ratio < t.needs) low.push(line);
      else console.log(`# ${line}`);
    }
  };
  await measure('home');
  await g.click('btnStart');
  await g.advance(6);
  await measure('run');
  assert.deepEqual(low, [], 'texts below their contrast');
  await context.close();
});

test('controls carry their names and states, and a refused control says why', async () => {
  const context = await newContext(env.browser, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  const access = (name) => g.page.evaluate((n) => {
    const w = window.thunderhold.widget(n);
    const el = w && window.thunderhold.element(w.id);
    if (!el) return null;
    const a = (k) => el.getAttribute(k);
    return { role: a('role'), name: a('aria-label'), pressed: a('aria-pressed'), selected: a('aria-selected'),
      disabled: a('aria-disabled'), tabindex: a('tabindex') };
  }, name);
  const cases = [
    ['btnOpenSettingsHome', { role: 'button', name: '设置' }],
    ['btnMapLeft', { role: 'button', name: '上一张地图', disabled: 'true' }],
    ['btnMapRight', { role: 'button', name: '下一张地图' }],
    ['btnStart', { role: 'button', name: '开始战斗' }],
    ['btnHome', { role: 'tab', name: '主页', selected: 'true' }],
    ['btnWorkshop', { role: 'tab', name: '工坊', selected: 'false' }],
    ['txtThunderAmountHome', { role: 'group', name: '雷电' }],
    ['txtGemAmountHome', { role: 'group', name: '宝石' }],
  ];
  for (const [name, want] of cases) {
    const got = await access(name);
    for (const [k, v] of Object.entries(want)) assert.equal(got?.[k], v, `${name} ${k}`);
  }
  // The next map is locked: the start button says so.
  await g.click('btnMapRight');
  assert.equal((await access('btnStart')).name, '开始战斗，地图未解锁');
  await g.click('btnMapLeft');
  // The workshop: an item the thunder does not reach says so.
  await g.click('btnWorkshop');
  const refused = await g.page.evaluate(() => Array.from(document.querySelectorAll('[aria-disabled="true"]'))
    .map((el) => el.getAttribute('aria-label')));
  assert.ok(refused.some((n) => /^暴击率 5%，300 雷电，雷电不足$/.test(n)), refused.join(' | '));
  await g.click('btnHome');
  await g.click('btnStart');
  await g.advance(2.5);
  const run = [
    ['txtCoinAmount', { role: 'group', name: '金币' }], ['txtThunderAmount', { role: 'group', name: '雷电' }],
    ['txtGemAmount', { role: 'group', name: '宝石' }], ['txtHealthAmount', { role: 'group', name: '生命' }],
    ['btnTimeUp', { name: '加速' }], ['btnTimeDown', { name: '减速' }], ['btnPause', { name: '暂停' }],
    ['btnOpenSettings', { name: '设置' }], ['btnOpenAtk', { pressed: 'true' }], ['btnOpenDef', { pressed: 'false' }],
  ];
  for (const [name, want] of run) {
    const got = await access(name);
    for (const [k, v] of Object.entries(want)) assert.equal(got?.[k], v, `${name} ${k}`);
  }
  await g.click('btnPause');
  assert.equal((await access('btnPause')).name, '继续');
  // The home screen behind the run is gone; the game's speed and the banner are read last.
  assert.equal(await g.page.evaluate(() => document.querySelector('#banner').compareDocumentPosition(
    document.querySelector('#widgets')) & Node.DOCUMENT_POSITION_PRECEDING), 2);
  await context.close();
});

test('Esc closes the settings and gives focus back; the live region follows the wave, a purchase and the end of a run', async () => {
  const context = await newContext(env.browser, { viewport: { width: 1280, height: 800 } });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  await g.page.keyboard.press('Tab');
  assert.equal(await focusedName(g), 'btnOpenSettingsHome', 'the first control is the top row\'s settings');
  await g.page.keyboard.press('Enter');
  await g.advance(0.3);
  assert.equal(await g.page.evaluate(() => document.activeElement.closest('[role="dialog"]')?.getAttribute('aria-label')),
    '设置', 'focus is in the settings dialog');
  assert.ok(await g.page.evaluate(() => document.querySelector('.w[data-name="tabBar"]').closest('[inert]') !== null),
    'the screen behind is inert');
  // Tab stays inside the dialog.
  for (let i = 0; i < 12; i++) {
    await g.page.keyboard.press('Tab');
    assert.ok(await g.page.evaluate(() => !!document.activeElement.closest('[role="dialog"]')), 'Tab stays in the dialog');
  }
  await g.page.keyboard.press('Escape');
  await g.advance(0.3);
  const f = await g.frame();
  assert.ok(!shown(f, 'panelSettingsHome'), 'Esc closes the settings');
  assert.equal(await focusedName(g), 'btnOpenSettingsHome', 'focus goes back to the settings button');

  await g.click('btnStart');
  await g.advance(2.5);
  await g.click('btnBuy');
  await g.advance(0.2);
  const bought = await said(g);
  assert.ok(bought.some((l) => /^射击速度 [\d.]+$/.test(l)), `a purchase: ${bought}`);
  for (let i = 0; i < 3; i++) await g.click('btnTimeUp');
  await g.playUntil((fr) => shown(fr, 'panelLastChance'), { maxSeconds: 900, chunk: 2, what: 'the last chance' });
  await g.advance(1.2);
  const lines = await said(g);
  assert.ok(lines.some((l) => /^波次\d+$/.test(l)), `a wave: ${lines}`);
  assert.ok(lines.some((l) => /^还剩 \d 秒$/.test(l)), `the countdown: ${lines}`);
  await g.waitForGone('panelLastChance', 10);
  await g.waitForWidget('panelGameover', 10);
  assert.ok((await said(g)).includes('游戏结束'));
  await context.close();
});

test('the advertisement card fits every window from 360x640 to 1920x1080', async () => {
  const context = await newContext(env.browser, { viewport: { width: 360, height: 640 } });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  await g.click('btnStart');
  await g.advance(2.5);
  await g.click('btnAd');
  await g.advance(0.2);
  assert.ok((await g.frame()).ad, 'an advertisement shows');
  for (const [w, h] of [[360, 640], [390, 844], [820, 1180], [1280, 800], [1366, 768], [1920, 1080]]) {
    await g.page.setViewportSize({ width: w, height: h });
    await g.advance(0.1);
    const fit = await g.page.evaluate(() => {
      const game = document.getElementById('game').getBoundingClientRect();
      const parts = ['.ad-card', '.ad-tag', '.ad-close', '.ad-count'].map((s) => [s, document.querySelector(s).getBoundingClientRect()]);
      return parts.filter(([, r]) => r.top < game.top - 0.5 || r.bottom > game.bottom + 0.5 || r.left < -0.5 || r.right > innerWidth + 0.5)
        .map(([s, r]) => `${s} ${Math.round(r.top)}–${Math.round(r.bottom)} of ${Math.round(game.bottom)}`);
    });
    assert.deepEqual(fit, [], `${w}x${h}`);
  }
  await g.advance(4);
  await g.page.setViewportSize({ width: 1280, height: 800 });
  await g.advance(0.1);
  const claim = await g.page.evaluate(() => {
    const r = document.querySelector('.ad-claim').getBoundingClientRect();
    return r.bottom <= document.getElementById('game').getBoundingClientRect().bottom && r.height >= 44;
  });
  assert.ok(claim, 'the reward button stands whole above the banner');
  assert.equal(await g.page.evaluate(() => document.activeElement.closest('[role="dialog"]')?.getAttribute('aria-label')),
    '广告', 'focus is in the advertisement');
  await g.page.keyboard.press('Escape');
  await g.advance(0.1);
  assert.equal((await g.frame()).ad, null, 'Esc closes the advertisement as its ✕ does');
  assert.ok(!(await g.page.evaluate(() => document.getElementById('widgets').inert)), 'the game is back');
  await context.close();
});

// The infinite animations running now (the shine's sweep, the advertisement's pulse and the like).
const loops = (g) => g.page.evaluate(() => document.getAnimations()
  .filter((a) => a.playState === 'running' && a.effect?.getComputedTiming().iterations === Infinity).length);

test('motion turned down: nothing loops and nothing vibrates, by the system\'s wish or by the settings switch', async () => {
  const context = await newContext(env.browser, { viewport: { width: 390, height: 844 }, reducedMotion: 'reduce' });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  assert.ok(await g.page.evaluate(() => document.documentElement.classList.contains('calm')), 'the system\'s wish is followed');
  await g.click('btnStart');
  await g.advance(2.5);
  assert.equal(await loops(g), 0, 'nothing loops');
  await g.click('btnBuy');
  await g.advance(1);
  assert.deepEqual(await g.page.evaluate(() => window.vibrations), [], 'nothing vibrates');
  // The switch in the battle's settings turns the motion back on.
  await g.click('btnOpenSettings');
  const motion = g.page.locator('.w[data-name="panelSettingsIG"] .vs-motion');
  assert.equal(await motion.getAttribute('aria-checked'), 'true');
  await motion.click();
  assert.equal(await motion.getAttribute('aria-checked'), 'false');
  await g.click('btnCloseSettings');
  assert.ok(await loops(g) > 0, 'with the switch off the shine sweeps again');
  await g.reload('drop'); // the run in progress is given up: the choice is what is looked at
  await g.advance(1.5);
  assert.ok(!(await g.page.evaluate(() => document.documentElement.classList.contains('calm'))), 'the choice is kept');
  await context.close();
});

test('larger text keeps within the phone-fit rules at 360x640, and the looks are kept as screenshots', async () => {
  const looks = [
    { name: 'large-text', options: {}, init: () => localStorage.setItem('thunderhold.textSize', '1') },
    { name: 'extra-large-text', options: {}, init: () => localStorage.setItem('thunderhold.textSize', '2') },
    { name: 'forced-colours', options: { forcedColors: 'active' } },
    { name: 'reduced-motion', options: { reducedMotion: 'reduce' } },
  ];
  for (const look of looks) {
    for (const viewport of [{ width: 360, height: 640 }, { width: 390, height: 844 }]) {
      const context = await newContext(env.browser, { viewport, ...look.options });
      if (look.init) await context.addInitScript(look.init);
      const g = await GamePage.open(context, env.base);
      await g.advance(1.5);
      const tag = `${look.name}-${viewport.width}x${viewport.height}`;
      const faults = [];
      const keep = async (screen) => {
        if (look.init) for (const f of layoutFaults(await probe(g.page))) faults.push(`${screen}: ${f}`);
        await g.page.screenshot({ path: path.join(artifacts, `access-${tag}-${screen}.png`), animations: 'disabled' });
      };
      await keep('home');
      await g.click('btnWorkshop');
      await keep('workshop');
      await g.click('btnHome');
      await g.click('btnOpenSettingsHome');
      await keep('settings');
      await g.click('btnCloseSettingsHome');
      await g.click('btnStart');
      await g.advance(6);
      await keep('run');
      assert.deepEqual(faults, [], tag);
      if (look.init) {
        const grown = await g.page.evaluate(() => {
          const t = document.querySelector('.w[data-name="txtWaveCount"] > .txt');
          return parseFloat(t.style.fontSize);
        });
        assert.ok(grown > 56, `the wave's text grows (${grown} against 56)`);
      }
      await context.close();
    }
  }
});

test('the browser\'s own default font size grows the texts too, within the phone-fit rules', async () => {
  // A browser profile whose default font size is 32 px (twice the usual 16).
  const dir = mkdtempSync(path.join(os.tmpdir(), 'th-font-'));
  mkdirSync(path.join(dir, 'Default'));
  writeFileSync(path.join(dir, 'Default', 'Preferences'), JSON.stringify({ webkit: { webprefs: { default_font_size: 32 } } }));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: findChromium(), args: CHROMIUM_ARGS, viewport: { width: 360, height: 640 },
  });
  try {
    const g = await GamePage.open(context, env.base);
    await g.advance(1.5);
    const size = () => g.page.evaluate(() => parseFloat(document.querySelector('.w[data-name="txtMapName"] > .txt').style.fontSize));
    assert.ok(await size() > 64, `the map's name grows (${await size()} against 64)`);
    assert.deepEqual(layoutFaults(await probe(g.page)), [], 'home at 360x640');
  } finally {
    await context.close();
    rmSync(dir, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  }
});

test('the offer to go on with a run kept from the last visit is a dialog the keyboard answers', async () => {
  // axe goes in as an inline script, past the server's content policy (as in the axe test above).
  const context = await newContext(env.browser, { viewport: { width: 390, height: 844 }, bypassCSP: true });
  const g = await GamePage.open(context, env.base);
  await g.advance(1.5);
  await g.click('btnStart');
  await g.advance(5);
  await g.page.reload();
  await g.page.locator('.resume-go').waitFor({ timeout: 30000 });
  assert.equal(await g.page.evaluate(() => document.activeElement?.className), 'resume-go', 'focus is on going on');
  assert.deepEqual(await axeViolations(g), [], 'axe on the offer');
  await g.page.keyboard.press('Tab');
  assert.equal(await g.page.evaluate(() => document.activeElement?.className), 'resume-drop');
  await g.page.keyboard.press('Shift+Tab');
  await g.page.keyboard.press('Enter');
  await g.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 60000 });
  await g.advance(0.5);
  assert.ok(shown(await g.frame(), 'panelGame'), 'Enter goes on with the run');
  await context.close();
});
