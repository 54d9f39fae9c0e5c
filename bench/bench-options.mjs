// What the speed scripts share: their `--name value` options read over a table of defaults (a
// number stays a number), and the tools build of the core started under node at a seed.
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Reads `--key value` pairs into a copy of `defaults`; an unknown or incomplete option stops the
// script with status 2, naming `script`.
export function readOptions(script, defaults) {
  const options = { ...defaults };
  for (let i = 2; i < process.argv.length; i += 2) {
    const key = process.argv[i].replace(/^--/, '');
    if (!(key in options) || process.argv[i + 1] === undefined) {
      console.error(`${script}: unknown or incomplete option ${process.argv[i]}`);
      process.exit(2);
    }
    options[key] = typeof options[key] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
  }
  return options;
}

// The core at `wasm` (a thunderhold_tools.mjs) started at `seed` and past its first two seconds:
// { core, call(name, ...numbers), script(text) }.
export async function startToolsCore(wasm, seed) {
  const { default: createThunderhold } = await import(pathToFileURL(path.resolve(wasm)).href);
  const core = await createThunderhold({ print: () => {}, printErr: () => {} });
  const call = (name, ...args) => core.ccall(name, 'number', args.map(() => 'number'), args);
  const script = (text) => core.ccall('th_script', 'string', ['string'], [text]);
  if (call('th_init', seed) !== 0) throw new Error(core.ccall('th_error', 'string', [], []));
  call('th_advance', 2, 1 / 60);
  return { core, call, script };
}
