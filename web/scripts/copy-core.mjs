// Copies the page's WebAssembly core (the ES module glue and its .wasm) from the CMake build into
// core/, where the page imports it from: the bundler gives both files names with their content's
// hash, so a server may let browsers keep them for good. The tools build (thunderhold_tools, with
// the script runner and the bot) stays in the CMake build; serve.mjs serves it to the browser suite.
// The glue is copied minified: emscripten leaves its local names whole, and shortening them makes
// it a third smaller on the wire. Only names inside the module change; what the page reads of it
// is the default export and Module's quoted members.
//   node scripts/copy-core.mjs [BUILD_DIR]   (default: ../build/wasm, or $TH_CORE_DIR)
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { minify } from 'terser';

const here = path.dirname(fileURLToPath(import.meta.url));
const web = path.resolve(here, '..');
const from = path.resolve(web, process.argv[2] ?? process.env.TH_CORE_DIR ?? '../build/wasm');
const to = path.join(web, 'core');
const files = ['thunderhold_web.mjs', 'thunderhold_web.wasm'];

for (const f of files) {
  if (!existsSync(path.join(from, f))) {
    console.error(`copy-core: ${path.join(from, f)} is missing; build the core first (make wasm)`);
    process.exit(1);
  }
}
// The core was once copied to public/core/ and shipped under its plain name; a stale copy there
// would go into every build.
rmSync(path.join(web, 'public', 'core'), { recursive: true, force: true });
mkdirSync(to, { recursive: true });
for (const f of files) {
  if (!f.endsWith('.mjs')) {
    copyFileSync(path.join(from, f), path.join(to, f));
    continue;
  }
  const glue = await minify(readFileSync(path.join(from, f), 'utf8'),
    { ecma: 2020, module: true, compress: { passes: 2 }, format: { comments: false } });
  writeFileSync(path.join(to, f), glue.code);
}
console.log(`copy-core: ${files.join(', ')} from ${path.relative(web, from)} to core/`);
