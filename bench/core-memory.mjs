// The WebAssembly core's memory over one long battle, as the page plays it: frames of a quarter
// of a real second at the top speed (5.25×), each followed by the binary frame the page reads, a
// tower that holds out, the waves left to grow as they do. Every `every` game minutes it prints
// the module's memory (what the heap has ever reached: WebAssembly memory only grows), the models
// in the frame, the frame's name codes and its text size, so that a rise can be laid beside what
// the battle holds at that moment.
//
// --frame SECONDS sets the real length of a frame (1/60 for as many frames as the page draws) and
// --speed STEP the speed button's step (1 … 4: 1.65× … 5.25×).
// --crowds MINUTE:COUNT,… stages that many enemies more at those game minutes (the spawner's
// quota raised), to see whether a second crowd as large as the first needs more memory.
//
//   node --no-experimental-fetch bench/core-memory.mjs [--wasm build/wasm/thunderhold_tools.mjs]
//        [--minutes 120] [--every 10] [--crowds 30:600,60:600]
import { readOptions, startToolsCore } from './bench-options.mjs';

const options = readOptions('core-memory', { wasm: 'build/wasm/thunderhold_tools.mjs', minutes: 120, every: 10, crowds: '', frame: 0.25, speed: 4 });

const { core, call, script } = await startToolsCore(options.wasm, 3);
const hold = 'set PlayerHealth.maxHeatlh 1000000000\nset PlayerHealth.currentHealth 1000000000\n';
// No advertisement comes between waves: the battle goes on as a player's who turned them down.
script(`ads nofill\npress UIManager.btnStart\nadvance 6\n${hold}${'call UIManager.BtnTimeUp\n'.repeat(options.speed - 1)}`);

const decoder = new TextDecoder();
let names = 0;
const seenNames = [];
function frame(whole) {
  const header = call('th_frame_binary', whole ? 1 : 0);
  const h = core.HEAPU32;
  const at = header >>> 2;
  const text = JSON.parse(decoder.decode(core.HEAPU8.subarray(h[at + 4], h[at + 4] + h[at + 5])));
  if (text.names.length > 1) {
    names = Math.max(names, text.names[0] + text.names.length - 2);
    seenNames.push(...text.names.slice(1));
  }
  return { models: h[at + 1], textBytes: h[at + 5], speed: text.speed };
}
frame(true);
const MiB = (n) => (n / 1024 / 1024).toFixed(2);
console.log('minute  memory MiB  models  name codes  text KiB  wave');
let gameSeconds = 0;
let next = 0;
let peakModels = 0;
const crowds = options.crowds ? options.crowds.split(',').map((c) => c.split(':').map(Number)) : [];
let framesPlayed = 0;
for (let frames = 0; gameSeconds < options.minutes * 60; frames++, framesPlayed++) {
  call('th_step', options.frame);
  const f = frame(false);
  if (f.speed === 0 && frames % 400 === 0) script('ads finish\n');
  peakModels = Math.max(peakModels, f.models);
  gameSeconds += options.frame * f.speed;
  while (crowds.length && gameSeconds / 60 >= crowds[0][0]) {
    const [, count] = crowds.shift();
    const quota = Array.from({ length: 100 }, (_, w) => `set GameManager.fighterPerWave[${w}] 100000\n`).join('');
    script(quota + 'call EnemySpawner.FighterSpawn\n'.repeat(count));
    console.log(`  (${count} enemies staged)`);
  }
  if (gameSeconds / 60 >= next) {
    const wave = script('print GameManager.waveCount\n').trim();
    console.log(`${String(Math.round(gameSeconds / 60)).padStart(6)}  ${MiB(core.HEAP8.length).padStart(10)}  ` +
      `${String(f.models).padStart(6)}  ${String(names).padStart(10)}  ${(f.textBytes / 1024).toFixed(1).padStart(8)}  ${wave}`);
    script(hold);
    next += options.every;
  }
}
console.log(`most models in one frame: ${peakModels}; frames: ${framesPlayed}`);
if (process.env.TH_NAMES) console.log(seenNames.join(' '));
