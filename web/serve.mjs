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
// Only GET and HEAD are answered, only files that really lie inside the served folder (a link
// that leads out of it is not followed), and every answer carries the usual guards: a content
// security policy that lets the page load nothing but its own files and be framed by no other
// site, no type sniffing, no referrer.
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readdir, readFile, realpath, stat, writeFile } from 'node:fs/promises';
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

// The page's own files only. 'wasm-unsafe-eval' lets the core compile; the engines older than that
// keyword (Safari 15, Chrome 95 and 96) compile WebAssembly only under 'unsafe-eval', which the
// newer ones then ignore in favour of it. Styles set from script need 'unsafe-inline'.
export const SECURITY_HEADERS = {
  'Content-Security-Policy': [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval' 'unsafe-eval'",
    "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data: blob:",
    "connect-src 'self'",
    "worker-src 'self'",
    "object-src 'none'",
    "base-uri 'self'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; '),
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'X-Frame-Options': 'DENY',
};

// The encodings a request's Accept-Encoding takes, by their weights: "br;q=0" refuses brotli,
// "*" stands for every encoding not named. Returns the best of those the file has, or null.
export function chooseEncoding(header, has) {
  const weights = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((t) => t.trim());
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^q=([0-9.]+)$/.exec(p);
      if (m) q = Number(m[1]);
    }
    weights.set(name, Number.isFinite(q) ? q : 0);
  }
  const weight = (name) => weights.get(name) ?? weights.get('*') ?? 0;
  let best = null;
  for (const name of ['br', 'gzip']) {
    if (has[name] && weight(name) > 0 && (!best || weight(name) > weight(best))) best = name;
  }
  return best;
}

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
  // Where the folders really are (the served folder may itself be reached through a link).
  const realRoots = new Map([[root, await realpath(root)]]);
  if (toolsRoot) realRoots.set(toolsRoot, await realpath(toolsRoot).catch(() => toolsRoot));
  // The file's real place when it lies inside the real served folder, else null: a link inside
  // the folder that leads out of it (to / or to a secret) is not served.
  async function inside(base, file) {
    const real = await realpath(file).catch(() => null);
    const top = realRoots.get(base);
    return real && real.startsWith(top + path.sep) ? real : null;
  }
  // Files are read once and kept with their compressed forms.
  const cache = new Map();
  async function load(base, file) {
    let entry = cache.get(file);
    if (!entry) {
      const body = await readFile(file);
      const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
      const packed = async (ext, make) => {
        if (!compressible(file)) return null;
        const beside = await inside(base, `${file}.${ext}`);
        return beside ? readFile(beside).catch(() => make(body)) : make(body);
      };
      const info = await stat(file);
      entry = { body, type, br: await packed('br', brotli), gz: await packed('gz', gzip),
                etag: `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}"` };
      cache.set(file, entry);
    }
    return entry;
  }

  const server = createServer(async (req, res) => {
    for (const [name, value] of Object.entries(SECURITY_HEADERS)) res.setHeader(name, value);
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('method not allowed');
      return;
    }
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
      const real = await inside(base, file);
      if (!real) throw new Error('not inside the served folder');
      const entry = await load(base, real);
      const encoding = chooseEncoding(req.headers['accept-encoding'], { br: !!entry.br, gzip: !!entry.gz });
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

// The addresses to open, with what each is for: the network's addresses only when the server
// listens on every interface; one bound to this machine alone (127.0.0.1, ::1) offers only itself.
export function addressesToOpen(host, port, interfaces = networkInterfaces()) {
  const url = (a) => `http://${a.includes(':') ? `[${a}]` : a}:${port}/`;
  if (host !== '0.0.0.0' && host !== '::' && host !== '') {
    const local = host === 'localhost' || /^127\./.test(host) || host === '::1';
    return [{ url: url(host), note: local ? 'this machine only' : '' }];
  }
  const out = [{ url: `http://localhost:${port}/`, note: '' }];
  for (const list of Object.values(interfaces)) {
    for (const a of list ?? []) {
      if (a.family === 'IPv4' && !a.internal) out.push({ url: url(a.address), note: 'a phone on the same network' });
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
  const host = arg('--host', '0.0.0.0');
  const { port } = await startServer({ port: Number(arg('--port', process.env.PORT ?? 8080)), host, dir });
  console.log('Thunderhold is being served. Open:');
  for (const a of addressesToOpen(host, port)) console.log(`  ${a.url}${a.note ? `   (${a.note})` : ''}`);
  console.log('Stop with Ctrl+C.');
}
