// Runs inside the generated factory, before the WebAssembly file is looked for.
// Under Node the glue would hand a file:// address to fs or fetch, and both
// refuse it; read the binary beside the module ourselves instead. (No
// import.meta here: emscripten's minifier cannot print it; th_wasmPath comes from
// wasm_node_prelude.js.)
if (th_isNode && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(th_wasmPath);
}
