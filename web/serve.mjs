// Serves the built game (dist/) on every network interface, compressed, and
// prints the addresses to open: localhost here, the machine's LAN address on a
// phone in the same network.
//   node serve.mjs [--port 8080] [--host 0.0.0.0] [--dir dist]
// Also imported by the browser suite: startServer({ port: 0 }) picks a free port.
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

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

export async function startServer({ port = 8080, host = '0.0.0.0', dir = path.join(here, 'dist') } = {}) {
  const root = path.resolve(dir);
  await stat(path.join(root, 'index.html')).catch(() => {
    throw new Error(`serve: ${root}/index.html is missing; build the client first (make web)`);
  });
  // Files are read once and kept with their compressed form.
  const cache = new Map();
  async function load(file) {
    let entry = cache.get(file);
    if (!entry) {
      const body = await readFile(file);
      const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
      const compressible = !type.startsWith('image/png');
      entry = { body, type, gz: compressible ? gzipSync(body, { level: 9 }) : null };
      cache.set(file, entry);
    }
    return entry;
  }

  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url ?? '/', 'http://x');
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith('/')) rel += 'index.html';
      const file = path.resolve(root, `.${rel}`);
      if (!file.startsWith(root + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      const entry = await load(file);
      const gzip = entry.gz && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '');
      res.writeHead(200, {
        'Content-Type': entry.type,
        'Content-Length': (gzip ? entry.gz : entry.body).length,
        // The page and its service worker are checked on every visit; the worker keeps the rest.
        'Cache-Control': rel.endsWith('.html') || rel.endsWith('/sw.js') ? 'no-cache' : 'max-age=3600',
        ...(gzip ? { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' } : {}),
      });
      res.end(req.method === 'HEAD' ? undefined : gzip ? entry.gz : entry.body);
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
  const { port } = await startServer({
    port: Number(arg('--port', process.env.PORT ?? 8080)),
    host: arg('--host', '0.0.0.0'),
    dir: arg('--dir', path.join(here, 'dist')),
  });
  console.log('Thunderhold is being served. Open:');
  console.log(`  http://localhost:${port}/`);
  for (const a of lanAddresses()) console.log(`  http://${a}:${port}/   (a phone on the same network)`);
  console.log('Stop with Ctrl+C.');
}
