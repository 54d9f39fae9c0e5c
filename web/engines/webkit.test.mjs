// The smoke play (smoke.mjs) in WebKit, the engine of every browser on an iPhone: WebKitGTK's
// MiniBrowser driven over WebDriver by WebKitWebDriver, under the display xvfb-run gives (the
// Makefile runs this under xvfb-run). WebKitGTK's driver hands a touch source's taps to the page
// as pointer events of the mouse: the taps here are the same presses a finger makes, not touches.
// WEBKIT_DRIVER and MINIBROWSER pick other builds.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { after, before, test } from 'node:test';

import { serveBuilt } from './serve-built.mjs';
import { playSmoke } from './smoke.mjs';

const DRIVER = process.env.WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
const BROWSER = process.env.MINIBROWSER ?? ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser']
  .find((p) => existsSync(p));

// A free port on this machine.
const freePort = () => new Promise((done, fail) => {
  const s = createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => done(port));
  }).on('error', fail);
});

// The few WebDriver commands the smoke play needs. The driver runs in a process group of its own
// with the MiniBrowser it starts, and close() (or this process's exit, however the test ends)
// ends the whole group, as does a signal that stops this process: a failed smoke leaves no browser
// behind to hold the display. A command the driver leaves unanswered (a browser that never came up)
// fails after two minutes instead of holding the test.
class WebDriver {
  static async start() {
    const port = await freePort();
    // The page is composited without GL: under a busy machine Mesa's software renderer, which xvfb
    // leaves WebKit, now and then crashed the web process on the compositing thread (about one
    // smoke in twenty at a load of 30). The game's WebGL canvas is drawn the same either way.
    const env = { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: '1' };
    const proc = spawn(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { stdio: ['ignore', 'ignore', 'pipe'], detached: true, env });
    const d = new WebDriver(`http://127.0.0.1:${port}`, proc);
    try {
      for (let i = 0; i < 200; i++) {
        const ready = await d.send('GET', '/status').then((r) => r.ready, () => false);
        if (ready) break;
        await new Promise((done) => setTimeout(done, 50));
      }
      const s = await d.send('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: BROWSER, args: ['--automation'] },
      } } });
      d.session = `/session/${s.sessionId}`;
      await d.send('POST', `${d.session}/window/rect`, { width: 400, height: 880 });
    } catch (e) {
      await d.close();
      throw new Error(`${e.message}\n${d.said}`);
    }
    return d;
  }

  constructor(url, proc) {
    this.url = url;
    this.proc = proc;
    this.session = '';
    // The end of what the driver wrote to its error stream, to tell why it failed.
    this.said = '';
    proc.stderr.on('data', (chunk) => {
      this.said = (this.said + chunk).slice(-4000);
    });
    this.end = () => {
      try {
        process.kill(-proc.pid, 'SIGKILL');
      } catch {
        // the group has ended already
      }
    };
    this.stopped = (signal) => {
      this.end();
      process.kill(process.pid, signal);
    };
    process.on('exit', this.end);
    process.once('SIGINT', this.stopped);
    process.once('SIGTERM', this.stopped);
  }

  async send(method, path, body) {
    const r = await fetch(this.url + path, { method, headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(120000) });
    const out = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${method} ${path}: ${out.value?.error}: ${out.value?.message}`);
    return out.value;
  }

  // Runs fn(arg) in the page (arguments and result as JSON). Now and then, on a busy machine,
  // WebKitWebDriver loses a script's answer ("Could not parse script result"): the script is run
  // once more.
  async run(fn, arg) {
    const call = () => this.send('POST', `${this.session}/execute/sync`,
      { script: `return (${fn})(arguments[0]);`, args: [arg ?? null] });
    try {
      return await call();
    } catch (e) {
      if (!/Could not parse script result/.test(e.message)) throw e;
      return call();
    }
  }

  // A press of the touch source at a page point, held `holdMs`.
  tap(x, y, holdMs = 0) {
    const actions = [{ type: 'pointerMove', x, y, duration: 0 }, { type: 'pointerDown', button: 0 }];
    if (holdMs) actions.push({ type: 'pause', duration: holdMs });
    actions.push({ type: 'pointerUp', button: 0 });
    return this.send('POST', `${this.session}/actions`,
      { actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' }, actions }] });
  }

  async close() {
    if (this.session) await this.send('DELETE', this.session).catch(() => undefined);
    this.end();
    process.off('exit', this.end);
    process.off('SIGINT', this.stopped);
    process.off('SIGTERM', this.stopped);
  }
}

let site;
let driver;

before(async () => {
  if (!existsSync(DRIVER) || !BROWSER) throw new Error('no WebKitWebDriver or MiniBrowser (install Debian\'s webkit2gtk-driver)');
  site = await serveBuilt();
  driver = await WebDriver.start();
});

after(async () => {
  await driver?.close();
  site?.close();
});

// Classic WebDriver tells nothing of the page's errors: the page notes its own from the start of
// each load (a failure while booting shows on the page, which the smoke play checks).
const NOTE_PROBLEMS = () => {
  if (window.smokeProblems) return null;
  window.smokeProblems = [];
  addEventListener('error', (e) => window.smokeProblems.push(`page error: ${e.message}`));
  addEventListener('unhandledrejection', (e) => window.smokeProblems.push(`page error: ${e.reason}`));
  const error = console.error;
  console.error = (...args) => {
    window.smokeProblems.push(`console error: ${args.join(' ')}`);
    error.apply(console, args);
  };
  return null;
};

test('WebKit: boot, a refused tap, an advertisement, a reload that keeps the save, a run begun by a tap, a purchase', async () => {
  const problems = [];
  const ready = async () => {
    for (let i = 0; i < 600; i++) {
      if (await driver.run(() => !!window.thunderhold)) break;
      await new Promise((done) => setTimeout(done, 50));
    }
    await driver.run(NOTE_PROBLEMS);
  };
  const keep = async () => problems.push(...(await driver.run(() => window.smokeProblems ?? [])));
  // A crash of the web process shows only in what the browser wrote: it goes with the failure.
  await playSmoke({
    goto: async (url) => {
      await driver.send('POST', `${driver.session}/url`, { url });
      await ready();
    },
    reload: async () => {
      await keep();
      await driver.send('POST', `${driver.session}/refresh`, {});
      await ready();
    },
    run: (fn, arg) => driver.run(fn, arg),
    tap: (x, y, holdMs) => driver.tap(x, y, holdMs),
    problems: async () => {
      await keep();
      return problems;
    },
  }, site.base, (step) => console.log(`# webkit: ${step}`)).catch((e) => {
    e.message += `\nthe driver and browser wrote:\n${driver.said}`;
    throw e;
  });
});
