// On the player's own page and core, with a phone's touch: a tap on a control that cannot be used
// now says no (the refusal sound and a shake), and the very next tap on a working control acts.
// Each case starts from the home screen of a fresh game: a workshop item the thunder does not
// reach, the map arrow at the first map's end, and the start button of a map still locked.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, shown, launchForFile } from './helpers.mjs';

const host = launchForFile();

// A fresh game at 390×844 with touch, on its home screen. Every element the page shakes is noted
// (by its widget's name) as the shake starts, so the test never races the animation's own time.
async function phone(seed) {
  const context = await newContext(host.browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  await context.addInitScript(() => {
    window.shaken = [];
    const animate = Element.prototype.animate;
    Element.prototype.animate = function (...args) {
      window.shaken.push(this.dataset?.name ?? '');
      return animate.apply(this, args);
    };
  });
  const g = await GamePage.open(context, host.base, `seed=${seed}`);
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  return g;
}

// A touch tap on a widget (by id or name) where the page draws it, and one frame after it.
async function tap(g, widget) {
  const at = await g.centreOf(widget);
  assert.ok(at, `${widget} is not on screen`);
  await g.page.touchscreen.tap(at.x, at.y);
  return g.advance(1 / 30);
}

// What the page answered since the last call: the sounds it played and the widgets it shook.
async function answers(g) {
  return g.page.evaluate(() => {
    const heard = window.thunderhold.sounds();
    const out = { sounds: heard.slice(window.heardBefore ?? 0), shaken: window.shaken.slice() };
    window.heardBefore = heard.length;
    window.shaken.length = 0;
    return out;
  });
}

const shownButton = (f, name) => f.widgets.find((w) => w.n === name && w.on === 1 && w.btn);

// Each case: how to reach the refused control from the home screen, which one it is, and the
// working tap after it with what that tap must do.
const CASES = [
  {
    what: 'a workshop item the thunder does not reach',
    reach: async (g) => {
      await tap(g, 'btnWorkshop');
      await g.advance(0.5);
    },
    refused: (f) => f.widgets.find((w) => w.btn?.ia === 0 && w.on === 1 && /^btn(Buy|Unlock)/.test(w.n)),
    then: 'btnHome',
    acts: (f) => shown(f, 'btnStart'),
  },
  {
    what: 'the map arrow at the end of the maps',
    reach: async () => {},
    refused: (f) => ['btnMapLeft', 'btnMapRight'].map((n) => shownButton(f, n)).find((w) => w?.btn.ia === 0),
    then: 'btnStart',
    acts: (f) => shown(f, 'panelGame'),
  },
  {
    what: 'the start button of a locked map',
    reach: async (g) => {
      const f = await g.frame();
      const arrow = ['btnMapRight', 'btnMapLeft'].map((n) => shownButton(f, n)).find((w) => w?.btn.ia === 1);
      assert.ok(arrow, 'no arrow leads to another map');
      await tap(g, arrow.id);
      await g.advance(0.5);
      return arrow.n;
    },
    refused: (f) => f.widgets.find((w) => w.n === 'btnStart' && w.on === 1 && w.btn?.ia === 0),
    then: 'btnWorkshop',
    acts: (f) => shown(f, 'workshop'),
  },
];

for (const [i, c] of CASES.entries()) {
  test(`a touch tap on ${c.what} buzzes and shakes, and the next tap acts`, async () => {
    const g = await phone(60 + i);
    await c.reach(g);
    const refused = c.refused(await g.frame());
    assert.ok(refused, `no refused control for ${c.what}`);
    await answers(g);
    await tap(g, refused.id);
    await g.advance(0.2);
    const said = await answers(g);
    assert.deepEqual(said.sounds.filter((s) => s === 'btn_refuse'), ['btn_refuse'], `sounds: ${said.sounds}`);
    assert.ok(said.shaken.includes(refused.n), `shaken: ${said.shaken}`);

    // Touch still answers: the next tap on a working control does its work.
    const f = await tap(g, c.then);
    const after = await g.advance(0.5);
    assert.ok(c.acts(after) || c.acts(f), `the tap on ${c.then} after the refusal did nothing`);
    await g.page.context().close();
  });
}
