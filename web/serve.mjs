// Serves the built game (dist/) on every network interface and prints the addresses to open:
// localhost here, the machine's LAN address on a phone in the same network.
//   node serve.mjs [--port 8080] [--host 0.0.0.0] [--dir dist]
//   node serve.mjs --first-load [--dir dist]   what a first visit downloads, as served
// Files go out compressed in the form written beside them at build time (scripts/compress.mjs:
// NAME.br, NAME.gz), brotli when the browser takes it, else gzip; a file without them is
// compressed once on first request. Files in assets/ carry their content's hash in their name
// and are kept by browsers for a year; everything else (the page) is checked again each visit.
// Also imported by the browser suite: startServer({ port: 0, tools }) picks a free port, and
// `tools` (a folder with the tools build of the core) is served under /tools/.
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readdir, readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// Already compressed formats gain nothing from another pass.
const compressible = (file) => !/\.(png|jpe?g|webp|gif|br|gz)$/i.test(file);

export function brotli(body) {
  return brotliCompressSync(body, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
      [constants.BROTLI_PARAM_LGWIN]: 24,
    },
  });
}

export function gzip(body) {
  return gzipSync(body, { level: 9 });
}

async function filesUnder(dir) {
  const out = [];
  for (const e of await readdir(dir, { withFileTypes: true })) {
    const full = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...await filesUnder(full));
    else out.push(full);
  }
  return out;
}

// Writes NAME.br and NAME.gz beside every compressible file under `dir` (build time).
export async function compressDir(dir) {
  let files = 0, raw = 0, br = 0, gz = 0;
  for (const file of await filesUnder(dir)) {
    if (!compressible(file)) continue;
    const body = await readFile(file);
    const b = brotli(body);
    const g = gzip(body);
    await writeFile(`${file}.br`, b);
    await writeFile(`${file}.gz`, g);
    files++;
    raw += body.length;
    br += b.length;
    gz += g.length;
  }
  return { files, raw, br, gz };
}

// What a first visit downloads: the page, the script and style sheets it names, and the core
// its script imports (the hashed thunderhold_web .mjs and .wasm in assets/), each as served:
// raw, brotli and gzip bytes. Chunks loaded only on demand are not counted.
export async function firstLoad(dir = path.join(here, 'dist')) {
  const root = path.resolve(dir);
  const page = await readFile(path.join(root, 'index.html'), 'utf8');
  const wanted = new Set(['index.html']);
  for (const m of page.matchAll(/(?:src|href)="\.?\/?([^"]+)"/g)) {
    if (!/^(data:|https?:)/.test(m[1])) wanted.add(m[1]);
  }
  for (const f of [...wanted]) {
    if (!f.endsWith('.js')) continue;
    const text = await readFile(path.join(root, f), 'utf8').catch(() => '');
    for (const m of text.matchAll(/thunderhold_web-[\w-]+\.(?:mjs|wasm)/g)) wanted.add(`assets/${m[0]}`);
  }
  const files = [];
  for (const f of [...wanted].sort()) {
    const body = await readFile(path.join(root, f)).catch(() => null);
    if (!body) continue;
    const packed = (ext, make) => readFile(path.join(root, `${f}.${ext}`)).catch(() => make(body));
    files.push({ file: f, raw: body.length, br: (await packed('br', brotli)).length, gzip: (await packed('gz', gzip)).length });
  }
  const sum = (k) => files.reduce((n, f) => n + f[k], 0);
  return { files, raw: sum('raw'), br: sum('br'), gzip: sum('gzip') };
}

export async function startServer({ port = 8080, host = '0.0.0.0', dir = path.join(here, 'dist'), tools = null } = {}) {
  const root = path.resolve(dir);
  const toolsRoot = tools ? path.resolve(tools) : null;
  await stat(path.join(root, 'index.html')).catch(() => {
    throw new Error(`serve: ${root}/index.html is missing; build the client first (make web)`);
  });
  // Files are read once and kept with their compressed forms.
  const cache = new Map();
  async function load(file) {
    let entry = cache.get(file);
    if (!entry) {
      const body = await readFile(file);
      const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
      const packed = async (ext, make) => compressible(file)
        ? readFile(`${file}.${ext}`).catch(() => make(body)) : null;
      const info = await stat(file);
      entry = { body, type, br: await packed('br', brotli), gz: await packed('gz', gzip),
                etag: `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}"` };
      cache.set(file, entry);
    }
    return entry;
  }

  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url ?? '/', 'http://x');
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith('/')) rel += 'index.html';
      let base = root;
      if (toolsRoot && rel.startsWith('/tools/')) {
        base = toolsRoot;
        rel = rel.slice('/tools'.length);
        if (!/^\/thunderhold_tools\.(mjs|wasm)$/.test(rel)) throw new Error('not a tools file');
      }
      const file = path.resolve(base, `.${rel}`);
      if (!file.startsWith(base + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const entry = await load(file);
      const accepts = req.headers['accept-encoding'] ?? '';
      const encoding = entry.br && /\bbr\b/.test(accepts) ? 'br' : entry.gz && /\bgzip\b/.test(accepts) ? 'gzip' : null;
      const body = encoding === 'br' ? entry.br : encoding === 'gzip' ? entry.gz : entry.body;
      const hashed = base === root && rel.startsWith('/assets/');
      const headers = {
        'Content-Type': entry.type,
        'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: entry.etag,
        ...(entry.br || entry.gz ? { Vary: 'Accept-Encoding' } : {}),
      };
      if (!hashed && req.headers['if-none-match'] === entry.etag) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, {
        ...headers,
        'Content-Length': body.length,
        ...(encoding ? { 'Content-Encoding': encoding } : {}),
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  return { server, port: server.address().port };
}

function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces())) {
    for (const a of list ?? []) {
      if (a.family === 'IPv4' && !a.internal) out.push(a.address);
    }
  }
  return out;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const arg = (name, def) => {
    const i = process.argv.indexOf(name);
    return i > 0 ? process.argv[i + 1] : def;
  };
  const dir = arg('--dir', path.join(here, 'dist'));
  if (process.argv.includes('--first-load')) {
    const load = await firstLoad(dir);
    const kb = (n) => `${(n / 1000).toFixed(1)} kB`.padStart(10);
    console.log(`first load of ${path.relative(process.cwd(), path.resolve(dir)) || dir}, as served:`);
    console.log(`  ${'file'.padEnd(44)} ${'raw'.padStart(10)} ${'brotli'.padStart(10)} ${'gzip'.padStart(10)}`);
    for (const f of load.files) console.log(`  ${f.file.padEnd(44)} ${kb(f.raw)} ${kb(f.br)} ${kb(f.gzip)}`);
    console.log(`  ${'total'.padEnd(44)} ${kb(load.raw)} ${kb(load.br)} ${kb(load.gzip)}`);
    process.exit(0);
  }
  const { port } = await startServer({
    port: Number(arg('--port', process.env.PORT ?? 8080)),
    host: arg('--host', '0.0.0.0'),
    dir,
  });
  console.log('Thunderhold is being served. Open:');
  console.log(`  http://localhost:${port}/`);
  for (const a of lanAddresses()) console.log(`  http://${a}:${port}/   (a phone on the same network)`);
  console.log('Stop with Ctrl+C.');
}
