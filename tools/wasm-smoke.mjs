// Imports the WebAssembly build the way the browser client does and checks that
// the core answers: its version, a routine woken on the game clock, the embedded
// data files, a data error caught and reported rather than aborting, the frame
// bridge the browser plays through (the binary frame beside the JSON one), and in the
// tools core the bot's session ending on the digest the native builds end on
// (tests/bot-run.expected). The page's core has no script runner or bot; the tools
// core (thunderhold_tools) runs scripts.
//   node --no-experimental-fetch tools/wasm-smoke.mjs [build/wasm/thunderhold_web.mjs]
import { readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const modulePath = path.resolve(process.argv[2] ?? 'build/wasm/thunderhold_web.mjs');
const { default: createThunderhold } = await import(pathToFileURL(modulePath).href);
const core = await createThunderhold({ print: () => {}, printErr: (s) => console.error(s) });

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}: ${detail}`);
  }
}

const version = core.ccall('th_version', 'string', [], []);
check('th_version', /^thunderhold \S+/.test(version), `got "${version}"`);

// 50 fixed steps in one real second at speed 1; the routine wakes after the 5th.
const steps = core.ccall('th_selftest', 'number', [], []);
check('routine wakes on the game clock', steps === 45, `got ${steps}, expected 45`);

const data = core.ccall('th_check_data', 'string', ['string'], ['/data']);
check('embedded data files load', data === 'ok', data);

const missing = core.ccall('th_check_data', 'string', ['string'], ['/no-such-dir']);
check('a data error is caught and names the file', missing !== 'ok' && /\.json/.test(missing),
      `got "${missing}"`);

// One game on every build: the same bot session as the native suites play, to the same end.
const expectedDigest = readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '../tests/bot-run.expected'),
                                    'utf8').match(/^digest = ([0-9a-f]{16})$/m)?.[1];
if (typeof core._th_bench_sim === 'function') {
  const session = core.ccall('th_bench_sim', 'string', ['number', 'number'], [2, 1]);
  const digest = session.match(/digest = ([0-9a-f]{16})/)?.[1];
  check('the bot session ends on the digest of the native builds', digest && digest === expectedDigest,
        `got ${digest}, tests/bot-run.expected says ${expectedDigest}`);
}

// The frame bridge: the game starts on its home screen, a press on the start
// button begins a run that enemies walk into, and the progress is saved through
// the browser save backend (its in-memory stand-in under Node).
const call = (name, ...args) => core.ccall(name, 'number', args.map(() => 'number'), args);
const frame = () => JSON.parse(core.ccall('th_frame', 'string', [], []));
const init = call('th_init', 7);
check('th_init starts scene "Game"', init === 0, core.ccall('th_error', 'string', [], []));
if (init === 0) {
  call('th_advance', 2, 1 / 60);
  let f = frame();
  const start = f.widgets.find((w) => w.n === 'btnStart');
  check('the snapshot has the camera, models and the shown start button',
        f.scene === 'Game' && f.camera !== null && f.models.length > 0 && start?.on === 1,
        `scene ${f.scene}, ${f.models.length} models, start ${JSON.stringify(start)}`);
  check('a widget press by snapshot id reaches the button', start && call('th_widget_pointer', 3, start.id) === 1,
        'th_widget_pointer refused the start button');
  call('th_advance', 20, 1 / 60);
  f = frame();
  const enemies = f.models.filter((m) => m[1].startsWith('enemy.')).length;
  check('enemies arrive once the run has started', enemies > 0, `no enemy model among ${f.models.length}`);
  check('the frame hands over the queued sounds once', f.sounds.length > 0 && frame().sounds.length === 0,
        `${f.sounds.length} sounds`);
  // The binary frame: the same models as the JSON view of the frame, kinds by their codes.
  const header = call('th_frame_binary', 1) >>> 2;
  const h = core.HEAPU32;
  const text = JSON.parse(new TextDecoder().decode(core.HEAPU8.subarray(h[header + 4], h[header + 4] + h[header + 5])));
  const names = [];
  text.names.slice(1).forEach((n, i) => { names[text.names[0] + i] = n; });
  const floats = core.HEAPF32.subarray(h[header + 2] >>> 2, (h[header + 2] >>> 2) + h[header + 1] * 16);
  const kinds = Array.from({ length: h[header + 1] }, (_, i) => names[floats[i * 16]]);
  const described = JSON.parse(core.ccall('th_frame_describe', 'string', [], []));
  check('the binary frame carries the models of the JSON frame', h[header] === 2 &&
        JSON.stringify(kinds) === JSON.stringify(described.models.map((m) => m[1])) &&
        text.widgets.length === described.widgets.length,
        `version ${h[header]}, ${kinds.length} models against ${described.models.length}`);
  const tools = typeof core._th_script === 'function';
  const said = tools ? core.ccall('th_script', 'string', ['string'], ['print-count Tower\n']) : '';
  check(tools ? 'the tools core runs scripts' : 'the page\'s core carries no script runner or bot',
        tools ? /^Tower = \d+/.test(said) : typeof core._th_bench_sim === 'undefined', said);
  const saved = globalThis.__thunderholdMemoryStorage?.getItem('thunderhold.save') ?? '';
  check('progress is saved in the save file format', /^thunderhold-save 1 /.test(saved) && /\nend \d+ /.test(saved),
        `saved ${JSON.stringify(saved.slice(0, 60))}`);
}

console.log(`wasm-smoke: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
