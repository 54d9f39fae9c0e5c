// The frame hand-over in the WebAssembly core at a crowd of enemies: the core writing each frame
// and the page reading it, the binary frame the page plays with against the JSON frame beside it.
//
// The tools build of the core starts a run under node, fills the field as the browser suite
// does (the spawner's quota raised, a hundred spawns, a tower that holds out), plays a few
// seconds, then for each of `frames` frames steps the game by a sixtieth of a second and times
// the hand-over: the binary frame (th_frame_binary, its text parsed and every model's floats
// read, as web/src/FrameReader.ts does) and, on the next frame, the JSON frame (th_frame and
// JSON.parse). Figures are the median microseconds per frame.
//
//   node --no-experimental-fetch bench/frame-handover.mjs [--wasm build/wasm/thunderhold_tools.mjs]
//        [--enemies 100] [--frames 300]
import path from 'node:path';
import { readOptions, startToolsCore } from './bench-options.mjs';

const options = readOptions('frame-handover', { wasm: 'build/wasm/thunderhold_tools.mjs', enemies: 100, frames: 300 });

const { core, call, script } = await startToolsCore(options.wasm, 12);
const said = script('press UIManager.btnStart\nadvance 6\n' +
  'set PlayerHealth.maxHeatlh 10000000\nset PlayerHealth.currentHealth 10000000\n' +
  'set GameManager.fighterPerWave[0] 500\n' + 'call EnemySpawner.FighterSpawn\n'.repeat(options.enemies));
if (said.trim()) console.log(`frame-handover: the script said: ${said.trim()}`);
call('th_advance', 1, 1 / 60);

const decoder = new TextDecoder();
// The page's reading of a binary frame: its text parsed, every float of every model touched.
function readBinary(header) {
  const h = core.HEAPU32;
  const at = header >>> 2;
  const models = h[at + 1];
  const text = JSON.parse(decoder.decode(core.HEAPU8.subarray(h[at + 4], h[at + 4] + h[at + 5])));
  const floats = core.HEAPF32.subarray(h[at + 2] >>> 2, (h[at + 2] >>> 2) + models * 16);
  let sum = 0;
  for (let i = 0; i < floats.length; i++) sum += floats[i];
  return { models, text, sum };
}

call('th_frame_binary', 1);
const binary = [];
const json = [];
let models = 0;
let enemies = 0;
let textBytes = 0;
let jsonBytes = 0;
for (let i = 0; i < options.frames; i++) {
  call('th_step', 1 / 60);
  if (i % 2 === 0) {
    const t0 = process.hrtime.bigint();
    const header = call('th_frame_binary', 0);
    const r = readBinary(header);
    binary.push(Number(process.hrtime.bigint() - t0) / 1e3);
    models = r.models;
    textBytes += core.HEAPU32[(header >>> 2) + 5];
  } else {
    const t0 = process.hrtime.bigint();
    const text = core.ccall('th_frame', 'string', [], []);
    const f = JSON.parse(text);
    json.push(Number(process.hrtime.bigint() - t0) / 1e3);
    jsonBytes += text.length;
    enemies = f.models.filter((m) => /^enemy\.[A-Za-z]+$/.test(m[1]) || m[1] === 'enemy.tank.hull').length;
  }
}
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
console.log(`frame hand-over in WebAssembly (${path.basename(options.wasm)}), ${enemies} enemies, ${models} models, ` +
  `median of ${binary.length} frames each:`);
console.log(`  binary frame: ${median(binary).toFixed(1)} us per frame (text ${(textBytes / binary.length / 1024).toFixed(1)} KiB)`);
console.log(`  JSON frame:   ${median(json).toFixed(1)} us per frame (${(jsonBytes / json.length / 1024).toFixed(1)} KiB)`);
