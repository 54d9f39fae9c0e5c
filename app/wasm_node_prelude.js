// Placed before the generated ES module's factory. Emscripten 3.1.6's glue
// reaches Node through require() and __dirname, which an ES module lacks; give
// it both when (and only when) it runs under Node, so tools and tests can
// import the same module the browser loads.
const th_isNode = typeof process == 'object' && typeof process.versions == 'object' &&
    typeof process.versions.node == 'string';
const require = th_isNode ? (await import('module')).createRequire(import.meta.url) : undefined;
const __dirname = th_isNode ? require('path').dirname(require('url').fileURLToPath(import.meta.url)) : '';
// The module's own .wasm sits beside it under the same name (thunderhold_web, thunderhold_tools).
const th_wasmPath = th_isNode ? require('url').fileURLToPath(import.meta.url).replace(/\.mjs$/, '.wasm') : '';
