// The smoke play (smoke.mjs) in Firefox ESR, driven over WebDriver BiDi by puppeteer-core, with
// touch. Firefox draws WebGL only with a display: the Makefile runs this under xvfb-run.
// FIREFOX=/path/to/firefox picks another build.
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { serveBuilt } from './serve-built.mjs';
import { playSmoke } from './smoke.mjs';

const FIREFOX = process.env.FIREFOX ?? ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find((p) => existsSync(p));

let site;
let browser;

before(async () => {
  if (!FIREFOX) throw new Error('no firefox-esr (install Debian\'s firefox-esr, or set FIREFOX)');
  site = await serveBuilt();
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true,
    extraPrefsFirefox: { 'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false } });
});

after(async () => {
  await browser?.close();
  site?.close();
});

test('Firefox: boot, a refused tap, an advertisement, a reload that keeps the save, a run begun by a tap, a purchase', async () => {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
  const ready = () => page.waitForFunction(() => !!window.thunderhold, { timeout: 60000 });
  await playSmoke({
    goto: async (url) => {
      await page.goto(url);
      await ready();
    },
    reload: async () => {
      await page.reload();
      await ready();
    },
    run: (fn, arg) => page.evaluate(fn, arg),
    tap: async (x, y, holdMs) => {
      await page.touchscreen.touchStart(x, y);
      if (holdMs) await new Promise((done) => setTimeout(done, holdMs));
      await page.touchscreen.touchEnd();
    },
    problems: () => problems,
  }, site.base, (step) => console.log(`# firefox: ${step}`));
  await page.close();
});
