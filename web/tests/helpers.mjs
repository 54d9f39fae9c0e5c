// What every browser test needs: the server and headless chromium, and a game page driven the
// way a player drives it. Presses go through the page's real pointer events at the widgets'
// drawn places. Time is the test's own: pages open with ?manual=1, so the page never steps the
// core by itself, and every stretch of play is an explicit `advance` (frames of a thirtieth of
// a second). Nothing waits on the wall clock, so a busy machine sees the same game as an idle one.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

import { startServer } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const artifacts = path.resolve(here, '../../artifacts/browser');

export function findChromium() {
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
export const CHROMIUM_ARGS = [
  '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic',
  '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
];

// The built game served on a free port and a headless chromium: { base, browser, close() }. The
// tools build of the core (with the script runner the tests drive the game with) is served
// beside it, for pages opened with tools=1.
export async function launch() {
  mkdirSync(artifacts, { recursive: true });
  const s = await startServer({ port: 0, host: '127.0.0.1', tools: path.resolve(here, '../../build/wasm') });
  const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
  return {
    base: `http://127.0.0.1:${s.port}/`,
    browser,
    close: async () => {
      await browser.close();
      s.server.close();
    },
  };
}

// A browser context whose vibrations are recorded (headless chromium has no motor to drive).
export async function newContext(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: 540, height: 1000 }, deviceScaleFactor: 1, ...options });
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

// One game page: its problems (page errors, console errors) are collected for the test to check.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.problems = [];
    page.on('pageerror', (e) => this.problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') this.problems.push(`console error: ${m.text()}`);
    });
  }

  static async open(context, base, query = '') {
    const g = new GamePage(await context.newPage());
    await g.goto(base, query);
    return g;
  }

  // Loads the game with time held and the tools core (`query` adds parameters, such as "seed=11").
  // A page without a seed of its own gets seed 1: the page would otherwise draw one at random,
  // and a test must see the same game on every run.
  async goto(base, query = '') {
    const seeded = /(^|&)seed=/.test(query) ? query : `seed=1${query ? `&${query}` : ''}`;
    await this.page.goto(`${base}?manual=1&tools=1&${seeded}`);
    await this.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  }

  // Reloads the page. A run in progress is offered to be gone on with first: `keptRun` 'go' takes
  // the offer, 'drop' gives the run up (with a real click either way).
  async reload(keptRun = null) {
    await this.page.reload();
    if (keptRun) await this.page.locator(keptRun === 'go' ? '.resume-go' : '.resume-drop').click({ timeout: 30000 });
    await this.page.waitForFunction(() => !!window.thunderhold, null, { timeout: 60000 });
  }

  frame() {
    return this.page.evaluate(() => window.thunderhold.frame());
  }

  // Plays `seconds` of real time in frames of `frameLength` and draws the result; the frame.
  advance(seconds, frameLength = 1 / 30) {
    return this.page.evaluate(([s, l]) => window.thunderhold.advance(s, l), [seconds, frameLength]);
  }

  script(text) {
    return this.page.evaluate((t) => window.thunderhold.core.script(t), text);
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
