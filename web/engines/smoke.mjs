// The smoke play that every browser engine gets, on the player's own page and core as `make play`
// serves them: the game boots, a refused tap says no and the next tap acts, an advertisement's
// reward button answers a press held on its label, a reload keeps the save, a touch tap starts a
// run, and coins buy an upgrade. Time is held (?manual=1): the test plays every stretch itself.
//
// `b` is the engine's driver: goto(url), reload(), run(fn, arg) (fn runs in the page and returns
// a JSON value; a driver may run it twice, so every fn here may be run again), tap(x, y, holdMs) (a touch tap, held that long) and problems() (the page errors
// and console errors it has seen).
import assert from 'node:assert/strict';

import { savedValue } from '../tests/save-text.mjs';

export const SEED = 3;

const money = (text) => Number(String(text).replace(/[^\d.]/g, ''));

export async function playSmoke(b, base, note = () => {}) {
  const run = (fn, arg = null) => b.run(fn, arg);
  const advance = (seconds) => run((s) => {
    window.thunderhold.advance(s);
    return null;
  }, seconds);
  const shown = (name) => run((n) => window.thunderhold.widget(n) !== null, name);
  const sounds = () => run(() => window.thunderhold.sounds());
  const thunder = async () => savedValue(await run(() => window.thunderhold.save()), 'thunderamountkey');
  const textOf = (name) => run((n) => {
    const w = window.thunderhold.widget(n);
    const el = w && window.thunderhold.element(w.id);
    return el ? el.querySelector(':scope > .txt')?.textContent ?? '' : null;
  }, name);
  // Plays in short stretches until `until()` holds (at most `seconds` of play).
  const playUntil = async (until, seconds, what, chunk = 0.25) => {
    for (let t = 0; t <= seconds; t += chunk) {
      if (await until()) return;
      await advance(chunk);
    }
    assert.fail(`${what}: not within ${seconds} s of play`);
  };
  // A touch tap, held `holdMs`, and then until the page has had its click: an engine may hand the
  // page its input after the driver's call returns, and the game must see the tap before it plays on.
  const clicks = () => run(() => {
    if (window.smokeClicks === undefined) {
      window.smokeClicks = 0;
      addEventListener('click', () => window.smokeClicks++, true);
    }
    return window.smokeClicks;
  });
  const tapAt = async (x, y, holdMs = 0) => {
    const before = await clicks();
    await b.tap(x, y, holdMs);
    for (let i = 0; i < 200 && (await clicks()) === before; i++) await new Promise((done) => setTimeout(done, 25));
    assert.ok((await clicks()) > before, `the tap at ${x},${y} gave the page no click`);
  };
  // A touch tap where a widget (by name or id) or a page element (by selector) is drawn.
  const tapOn = async (target, holdMs = 0) => {
    const at = await run((t) => {
      const th = window.thunderhold;
      const el = typeof t === 'string' && /^[.#]/.test(t) ? document.querySelector(t)
        : th.element(typeof t === 'number' ? t : th.widget(t)?.id ?? 0);
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
    }, target);
    assert.ok(at, `${target} is not on screen`);
    await tapAt(at.x, at.y, holdMs);
    await advance(1 / 30);
  };
  const home = async () => {
    await playUntil(() => shown('btnStart'), 15, 'the home screen');
    await playUntil(async () => !(await shown('panelCloud')), 15, 'the opening clouds clear');
  };

  // Boot: the page's own core, a home screen, no failure shown.
  await b.goto(`${base}?manual=1&seed=${SEED}`);
  assert.equal(await run(() => document.getElementById('boot').classList.contains('error')), false,
    await run(() => document.getElementById('boot').textContent));
  await home();
  note('booted');

  // A refused tap buzzes, and the next tap still acts.
  await tapOn('btnWorkshop');
  await advance(0.5);
  const refused = await run(() => window.thunderhold.frame().widgets
    .find((w) => w.btn?.ia === 0 && w.on === 1 && /^btn(Buy|Unlock)/.test(w.n))?.id ?? null);
  assert.ok(refused, 'no workshop item the thunder does not reach');
  const heard = (await sounds()).length;
  await tapOn(refused);
  await advance(0.2);
  assert.ok((await sounds()).slice(heard).includes('btn_refuse'), 'the refused tap made no "no"');
  await tapOn('btnHome');
  await advance(0.5);
  assert.ok(await shown('btnStart'), 'the tap after the refusal did not go home');
  note('refused tap answered');

  // An advertisement's reward button, pressed on its label and held while frames go by, pays.
  await tapOn('btnMarket');
  await advance(0.5);
  const before = await thunder();
  await tapOn('btnAdGift');
  assert.ok(await run(() => window.thunderhold.frame().ad !== null), 'no advertisement came up');
  await playUntil(() => run(() => !document.querySelector('.ad-claim').hidden), 40, 'the reward button', 0.5);
  await run(() => {
    window.smokeFrames ??= setInterval(() => window.thunderhold.advance(1 / 30), 15);
    return null;
  });
  const label = await run(() => {
    // The middle of the label's text itself, not of the button around it.
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('.ad-claim'));
    const r = range.getBoundingClientRect();
    return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
  });
  await tapAt(label.x, label.y, 250);
  await run(() => {
    clearInterval(window.smokeFrames);
    window.smokeFrames = null;
    return null;
  });
  await advance(1 / 30);
  assert.equal(await run(() => window.thunderhold.frame().ad), null, 'the advertisement stayed after its button was pressed');
  const paid = await thunder();
  assert.ok(paid > before, `the reward was not paid: thunder ${before} → ${paid}`);
  note('advertisement closed by a held press on its label');

  // A reload keeps the save.
  await b.reload();
  await home();
  assert.equal(await thunder(), paid, 'the saved thunder after the reload');
  assert.equal(money(await textOf('txtThunderAmountHome')), Math.round(paid * 100) / 100);
  note('reload kept the save');

  // A touch tap starts a run, and coins buy an upgrade.
  await tapOn('btnStart');
  await playUntil(() => shown('panelGame'), 5, 'the run');
  await advance(4);
  let buy = null;
  for (let t = 0; t < 120 && !buy; t += 2) {
    if (await run(() => window.thunderhold.frame().ad !== null)) await tapOn('.ad-close');
    buy = await run(() => window.thunderhold.frame().widgets
      .find((w) => w.n === 'btnBuy' && w.on === 1 && w.btn?.ia === 1)?.id ?? null);
    if (!buy) await advance(2);
  }
  assert.ok(buy, 'no upgrade became affordable');
  const coins = money(await textOf('txtCoinAmount'));
  const bought = (await sounds()).length;
  await tapOn(buy);
  assert.ok(money(await textOf('txtCoinAmount')) < coins, 'the tap on the buy button spent no coins');
  assert.ok((await sounds()).slice(bought).includes('upgrade_skill'), 'the purchase made no sound');
  note('run started by a tap, upgrade bought');

  assert.deepEqual(await b.problems(), [], 'page errors or console errors');
}
