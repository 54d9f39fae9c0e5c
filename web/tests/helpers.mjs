// What every browser test needs: the server and headless chromium, and a game page driven the
// way a player drives it. Pages run the player's own core, the one `make play` serves; a test
// that must script state asks for the tools core (`{ tools: true }`) and says why. Presses go
// through the page's real pointer events at the widgets' drawn places. Time is the test's own:
// pages open with ?manual=1, so the page never steps the core by itself, and every stretch of play
// is an explicit `advance` (frames of a thirtieth of a second). Nothing waits on the wall clock,
// so a busy machine sees the same game as an idle one. Any page error or console error on any page
// a test opened fails that test (checked after each test, here).
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, afterEach, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';
import { CHROMIUM_ARGS, findChromium } from './chromium.mjs';
import { savedValue } from './save-text.mjs';

export { CHROMIUM_ARGS, findChromium, savedValue };

const here = path.dirname(fileURLToPath(import.meta.url));
export const artifacts = path.resolve(here, '../../artifacts/browser');

// The built game served on a free port and a headless chromium (`args` adds to its flags):
// { base, browser, close() }. The tools build of the core (with the script runner the tests
// drive the game with) is served beside it, for pages opened with tools=1.
export async function launch({ args = [] } = {}) {
  mkdirSync(artifacts, { recursive: true });
  const s = await startServer({ port: 0, host: '127.0.0.1', tools: path.resolve(here, '../../build/wasm') });
  const browser = await chromium.launch({ executablePath: findChromium(), args: [...CHROMIUM_ARGS, ...args] });
  return {
    base: `http://127.0.0.1:${s.port}/`,
    browser,
    close: async () => {
      await browser.close();
      s.server.close();
    },
  };
}

// launch() for the tests of one file: started before the first and closed after the last. The
// object is filled in when the file's tests begin.
export function launchForFile(options) {
  const env = {};
  before(async () => {
    Object.assign(env, await launch(options));
  });
  after(async () => {
    await env.close?.();
  });
  return env;
}

// A save made by the tools core under node, from a fresh game: the script lines run on its home
// screen (such as "call GameManager.GiveThunder 10000" or "save-set mapUnlockStatusKey1 int 1"),
// and the progress they leave, as the page's storage holds it. With `seedSave` a page on the
// player's core starts from a prepared save, the way a player's returning visit does, with no
// script runner on the page.
let toolsCore = null;
export async function saveAfter(lines) {
  toolsCore ??= (async () => {
    const dir = path.resolve(here, '../../build/wasm');
    const { default: create } = await import(pathToFileURL(path.join(dir, 'thunderhold_tools.mjs')).href);
    return create({ print: () => {}, printErr: () => {}, wasmBinary: readFileSync(path.join(dir, 'thunderhold_tools.wasm')) });
  })();
  const core = await toolsCore;
  assert.equal(core.ccall('th_init', 'number', ['number'], [1]), 0, core.ccall('th_error', 'string', [], []));
  const said = core.ccall('th_script', 'string', ['string'], [lines.endsWith('\n') ? lines : `${lines}\n`]);
  assert.doesNotMatch(said, /error|line \d+/i, `the save's script: ${said}`);
  core.ccall('th_flush', null, [], []);
  // One character per byte, as the page's storage holds it.
  const at = core.ccall('th_save_export', 'number', [], []);
  const length = core.ccall('th_save_export_length', 'number', [], []);
  return Array.from(core.HEAPU8.subarray(at, at + length), (b) => String.fromCharCode(b)).join('');
}

// Where the page's storage keeps the save.
export const SAVE_KEY = 'thunderhold.save';

// The first page the context loads starts from `save`; what the game saves after that is its own
// (a reload, or a lost save, never brings the seeded one back).
export async function seedSave(context, save) {
  await context.addInitScript(([key, text]) => {
    if (!location.protocol.startsWith('http')) return;  // a new tab's blank page has no storage
    if (localStorage.getItem('test.seeded') !== null) return;
    localStorage.setItem(key, text);
    localStorage.setItem('test.seeded', '1');
  }, [SAVE_KEY, save]);
}

// A browser context whose vibrations are recorded (headless chromium has no motor to drive).
// Every page opened in it is watched for errors.
export async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 540, height: 1000 }, deviceScaleFactor: 1, ...options });
  context.on('page', (page) => watch(page));
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => {
      window.vibrations.push(ms);
      return true;
    };
  });
  return context;
}

export const shown = (f, name) => f.widgets.some((w) => w.n === name && w.on === 1);
export const money = (text) => Number(String(text).replace(/[^\d.]/g, ''));

// The problems (page errors, console errors) of every page opened since the current test began;
// after each test they must be none.
const watched = new WeakMap();
let problems = [];
function watch(page) {
  if (watched.has(page)) return watched.get(page);
  const mine = [];
  watched.set(page, mine);
  // What a new tab's blank page reports is the test's own set-up (its init scripts run there too,
  // with no storage to reach), not the game's: the count starts with the first page served.
  let served = false;
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame() && /^https?:/.test(frame.url())) served = true;
  });
  const note = (text) => {
    if (!served) return;
    mine.push(text);
    problems.push(text);
  };
  page.on('pageerror', (e) => note(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') note(`console error: ${m.text()}`);
  });
  return mine;
}
const noProblems = () => {
  const seen = problems;
  problems = [];
  assert.deepEqual(seen, [], 'the pages this test opened reported errors');
};
afterEach(noProblems);
after(noProblems);  // what the last hooks' pages reported

// One game page, and the problems it reported (a test reads them only to say more).
export class GamePage {
  constructor(page) {
    this.page = page;
    this.problems = watch(page);
    this.tools = false;
  }

  // `tools`: the tools core, for a test that must script state (it says why).
  static async open(context, base, query = '', { tools = false } = {}) {
    const g = new GamePage(await context.newPage());
    await g.goto(base, query, { tools });
    return g;
  }

  // Loads the game with time held (`query` adds parameters, such as "seed=11"), on the player's
  // core unless `tools` asks for the tools core. A page without a seed of its own gets seed 1: the
  // page would otherwise draw one at random, and a test must see the same game on every run.
  // `keptRun` answers the offer to go on with a run the page left in progress, as reload does.
  async goto(base, query = '', { tools = false, keptRun = null } = {}) {
    const seeded = /(^|&)seed=/.test(query) ? query : `seed=1${query ? `&${query}` : ''}`;
    this.tools = tools;
    await this.page.goto(`${base}?manual=1${tools ? '&tools=1' : ''}&${seeded}`);
    await this.answerKeptRun(keptRun);
    await this.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 60000 });
  }

  // Reloads the page. A run in progress is offered to be gone on with first: `keptRun` 'go' takes
  // the offer, 'drop' gives the run up (with a real click either way).
  async reload(keptRun = null) {
    await this.page.reload();
    await this.answerKeptRun(keptRun);
    await this.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 60000 });
  }

  async answerKeptRun(keptRun) {
    if (keptRun) await this.page.locator(keptRun === 'go' ? '.resume-go' : '.resume-drop').click({ timeout: 30000 });
  }

  frame() {
    return this.page.evaluate(() => window.thunderhold.frame());
  }

  // Plays `seconds` of real time in frames of `frameLength` and draws the result; the frame.
  advance(seconds, frameLength = 1 / 30) {
    return this.page.evaluate(([s, l]) => window.thunderhold.advance(s, l), [seconds, frameLength]);
  }

  // Scenario-script lines on the live game (the tools core only), and what they print.
  script(text) {
    assert.ok(this.tools, 'this page runs the player\'s core: open it with { tools: true } to script state');
    return this.page.evaluate((t) => window.thunderhold.toolsScript(t), text);
  }

  // Writes unsaved progress now, as the page does when it is hidden.
  flush() {
    return this.page.evaluate(() => window.thunderhold.flush());
  }

  // A saved value as the storage holds it (any core): the number, or null when the key is unsaved.
  async saved(key) {
    const text = await this.page.evaluate(() => window.thunderhold.save());
    return savedValue(text, key);
  }

  sounds() {
    return this.page.evaluate(() => window.thunderhold.sounds());
  }

  // The drawn text of a shown widget, read from the page itself.
  textOf(name) {
    return this.page.evaluate((n) => {
      const w = window.thunderhold.widget(n);
      const el = w && window.thunderhold.element(w.id);
      return el ? el.querySelector(':scope > .txt')?.textContent ?? '' : null;
    }, name);
  }

  // Where a shown widget (by id, or the first shown one of a name) is drawn: its centre.
  async centreOf(widget) {
    return this.page.evaluate((w) => {
      const entry = typeof w === 'number' ? { id: w } : window.thunderhold.widget(w);
      const el = entry && window.thunderhold.element(entry.id);
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    }, widget);
  }

  // Clicks a shown widget where the page draws it, then lets a frame pass so the press is seen.
  async click(widget) {
    const at = await this.centreOf(widget);
    assert.ok(at, `widget ${widget} is not on screen`);
    await this.page.mouse.click(at.x, at.y);
    await this.advance(1 / 30);
  }

  // Plays on until a widget of that name shows (at most `seconds` of play).
  async waitForWidget(name, seconds = 30) {
    await this.playUntil((f) => shown(f, name), { maxSeconds: seconds, chunk: 0.25, what: `widget ${name}` });
  }

  // Plays on until the widget of that name is gone.
  async waitForGone(name, seconds = 30) {
    await this.playUntil((f) => !shown(f, name), { maxSeconds: seconds, chunk: 0.25, what: `${name} gone` });
  }

  // Plays in chunks until `until(frame)` holds, closing the advertisements that come up on the
  // way with the overlay's own buttons.
  async playUntil(until, { maxSeconds, chunk = 2, what }) {
    let f = await this.frame();
    if (until(f)) return f;
    for (let t = 0; t < maxSeconds; t += chunk) {
      f = await this.advance(chunk);
      if (until(f)) return f;
      if (f.ad) await this.closeAd();
    }
    assert.fail(`${what}: not within ${maxSeconds} s of play`);
  }

  // Closes an advertisement that is on screen, the way a player does.
  async closeAd() {
    const f = await this.frame();
    if (!f.ad) return;
    const watched = await this.page.locator('.ad-claim').isVisible();
    await this.page.locator(watched ? '.ad-claim' : '.ad-close').click();
    await this.advance(0.1);
  }

  // The widget a tap at a page point would land on ({ id, name }), or null when the world gets it.
  widgetAt(at) {
    return this.page.evaluate((p) => window.thunderhold.widgetAt(p.x, p.y), at);
  }

  // A page point where the world object `model` (a frame's model entry) is drawn and no widget
  // covers it: its centre, or failing that a point near it within `reach` page pixels. Throws,
  // naming the covering widget, when there is none; a test that taps the world never taps blind.
  async worldPointOf(model, { lift = 0.3, reach = 12 } = {}) {
    const at = await this.page.evaluate(([x, y, z]) => window.thunderhold.screenOf(x, y, z), [model[3], model[4] + lift, model[5]]);
    assert.ok(at, `${model[1]} is out of view`);
    const view = this.page.viewportSize();
    let cover = null;
    for (const [dx, dy] of [[0, 0], [0, -reach], [0, reach], [-reach, 0], [reach, 0]]) {
      const p = { x: at.x + dx, y: at.y + dy };
      if (p.x < 0 || p.y < 0 || p.x >= view.width || p.y >= view.height) continue;
      const w = await this.widgetAt(p);
      if (!w) return p;
      cover ??= w;
    }
    throw new Error(`${model[1]} at (${at.x.toFixed(0)}, ${at.y.toFixed(0)}) is covered by widget "${cover?.name ?? 'off screen'}"`);
  }
}

