// The tools core's bot session and 100-enemy step timed in headless chromium, the engine the
// game's players run, as bench/bench-table.mjs times them under node: one session untimed, then
// the best of a few. The core is served as the browser suite has it and called from a blank page
// of the same server; nothing is drawn. Prints one line of JSON: botRate, step100, digest, browser.
//
//   node bench/browser-bench.mjs [--wasm build/wasm] [--dist web/dist] [--tries 3]
import path from 'node:path';

// The browser suite's driver, installed with the client.
import { chromium } from '../web/node_modules/playwright-core/index.mjs';

import { startServer } from '../web/serve.mjs';
import { CHROMIUM_ARGS, findChromium } from '../web/tests/chromium.mjs';
import { readOptions } from './bench-options.mjs';

const options = readOptions('browser-bench', { wasm: 'build/wasm', dist: 'web/dist', tries: 3 });

const s = await startServer({ port: 0, host: '127.0.0.1', dir: path.resolve(options.dist), tools: path.resolve(options.wasm) });
const browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_ARGS });
try {
  const page = await browser.newPage();
  const base = `http://127.0.0.1:${s.port}`;
  await page.goto(`${base}/bench`);  // any page of the server's origin
  const figures = await page.evaluate(async ({ url, tries }) => {
    const { default: create } = await import(url);
    const core = await create({ print: () => {}, printErr: () => {} });
    const r = { botRate: 0, step100: Infinity, browser: navigator.userAgent.match(/Chrome\/(\d+)/)?.[1] };
    core.ccall('th_bench_sim', 'string', ['number', 'number'], [3, 1]);  // the engine optimises meanwhile
    for (let k = 0; k < tries; ++k) {
      const start = performance.now();
      const text = core.ccall('th_bench_sim', 'string', ['number', 'number'], [3, 1]);
      const seconds = (performance.now() - start) / 1000;
      const game = [...text.matchAll(/game ([0-9.]+) s/g)].reduce((sum, m) => sum + Number(m[1]), 0);
      r.botRate = Math.max(r.botRate, game / seconds);
      r.digest = text.match(/digest = ([0-9a-f]{16})/)?.[1];
      const line = core.ccall('th_bench_step', 'string', ['number', 'number'], [100, 1000]);
      r.step100 = Math.min(r.step100, Number(line.match(/step_us=([0-9.]+)/)[1]));
    }
    return r;
  }, { url: `${base}/tools/thunderhold_tools.mjs`, tries: options.tries });
  console.log(JSON.stringify(figures));
} finally {
  await browser.close();
  s.server.close();
}
