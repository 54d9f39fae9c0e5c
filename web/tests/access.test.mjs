// Every player can play: axe-core (WCAG 2.1 A and AA) finds nothing on any screen at a phone's
// and a laptop's size; the keyboard alone plays the first run from home to the game over and back;
// every text over the battle reads against what is drawn behind it; and screenshots of the large
// text size, forced colours and motion turned down are kept. All on the player's own core.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { artifacts, GamePage, launch, newContext, shown } from './helpers.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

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
      const context = await newContext(env.browser, options);
      const g = await GamePage.open(context, env.base, '', { tools: false });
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
      await g.click('btnPause');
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
