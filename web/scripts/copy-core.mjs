// Copies the page's WebAssembly core (the ES module glue and its .wasm) from the CMake build into
// core/, where the page imports it from: the bundler gives both files names with their content's
// hash, so a server may let browsers keep them for good. The tools build (thunderhold_tools, with
// the script runner and the bot) stays in the CMake build; serve.mjs serves it to the browser suite.
//   node scripts/copy-core.mjs [BUILD_DIR]   (default: ../build/wasm, or $TH_CORE_DIR)
import { copyFileSync, existsSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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
for (const f of files) copyFileSync(path.join(from, f), path.join(to, f));
console.log(`copy-core: ${files.join(', ')} from ${path.relative(web, from)} to core/`);
