// The server on a small folder of its own (no build needed): the guards every answer carries,
// the methods it answers, links inside the folder that lead out of it, the encodings a browser
// refuses, traversal forms, and the addresses it offers to open.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { addressesToOpen, chooseEncoding, gzip, SECURITY_HEADERS, startServer } from '../serve.mjs';

let dir, outside, s;
before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'th-serve-'));
  outside = mkdtempSync(path.join(tmpdir(), 'th-secret-'));
  const site = path.join(dir, 'dist');
  mkdirSync(path.join(site, 'assets'), { recursive: true });
  writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>雷霆要塞</title>');
  writeFileSync(path.join(site, 'assets', 'app-1a2b.js'), 'export const x = 1;\n'.repeat(50));
  writeFileSync(path.join(outside, 'secret.txt'), 'not for the network');
  writeFileSync(path.join(outside, 'app.js.br'), 'brotli from elsewhere');
  // Links inside the served folder that lead out of it, to a file, to a folder and to /.
  symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'secret.txt'));
  symlinkSync(outside, path.join(site, 'elsewhere'));
  symlinkSync('/', path.join(site, 'root'));
  // A real file whose compressed form beside it is a link out of the folder.
  writeFileSync(path.join(site, 'app.js'), 'console.log(1);\n'.repeat(50));
  symlinkSync(path.join(outside, 'app.js.br'), path.join(site, 'app.js.br'));
  // A link that stays inside is an ordinary file of the site.
  symlinkSync(path.join(site, 'index.html'), path.join(site, 'home.html'));
  s = await startServer({ port: 0, host: '127.0.0.1', dir: site });
});
after(() => {
  s?.server.close();
  rmSync(dir, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

// One request with a raw path (no client-side normalising): { status, headers, body }.
function ask(method, rawPath, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: s.port, method, path: rawPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('every answer carries the guards: content policy, no sniffing, no referrer, no framing', async () => {
  for (const [method, p, status] of [['GET', '/', 200], ['GET', '/missing', 404], ['POST', '/', 405],
    ['GET', '/secret.txt', 404]]) {
    const r = await ask(method, p);
    assert.equal(r.status, status, `${method} ${p}`);
    for (const [name, value] of Object.entries(SECURITY_HEADERS)) {
      assert.equal(r.headers[name.toLowerCase()], value, `${method} ${p}: ${name}`);
    }
  }
  const policy = SECURITY_HEADERS['Content-Security-Policy'];
  assert.match(policy, /frame-ancestors 'none'/);
  assert.match(policy, /default-src 'self'/);
  assert.match(policy, /object-src 'none'/);
});

test('only GET and HEAD are answered; every other method is refused without the file', async () => {
  const head = await ask('HEAD', '/');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  for (const method of ['POST', 'PUT', 'DELETE', 'TRACE', 'OPTIONS', 'PATCH', 'PROPFIND']) {
    const r = await ask(method, '/index.html');
    assert.equal(r.status, 405, method);
    assert.equal(r.headers.allow, 'GET, HEAD', method);
    assert.ok(!r.body.toString().includes('雷霆要塞'), `${method} must not send the page`);
  }
});

test('links that lead out of the served folder are not followed; one that stays inside is', async () => {
  // Refused (403 or 404) unless the file really lies inside.
  const cases = [
    ['/secret.txt', false], ['/elsewhere/secret.txt', false], ['/root/etc/hostname', false], ['/root/etc/passwd', false],
    ['/home.html', true], ['/../../etc/passwd', false], ['/%2e%2e/%2e%2e/etc/passwd', false],
    ['/assets/..%2f..%2f..%2fetc%2fpasswd', false],
  ];
  for (const [p, served] of cases) {
    const r = await ask('GET', p);
    if (served) assert.equal(r.status, 200, p);
    else assert.ok(r.status === 403 || r.status === 404, `${p}: ${r.status}`);
    assert.ok(!r.body.toString().includes('not for the network'), p);
  }
  // The compressed form beside a file is read only from inside the folder too.
  const js = await ask('GET', '/app.js', { 'Accept-Encoding': 'br' });
  assert.equal(js.status, 200);
  assert.ok(!js.body.toString().includes('brotli from elsewhere'));
});

test('an encoding the browser gives a weight of 0 is never sent', async () => {
  const cases = [
    ['br;q=0, gzip;q=0', null], ['br;q=0, gzip', 'gzip'], ['br, gzip', 'br'], ['gzip;q=1, br;q=0.5', 'gzip'],
    ['*', 'br'], ['*;q=0', null], ['br;q=0, *', 'gzip'], ['', null], ['identity', null], ['BR;Q=0.000, GZIP', 'gzip'],
  ];
  for (const [header, expected] of cases) {
    assert.equal(chooseEncoding(header, { br: true, gzip: true }), expected, header);
  }
  assert.equal(chooseEncoding('br, gzip', { br: false, gzip: true }), 'gzip');
  const r = await ask('GET', '/assets/app-1a2b.js', { 'Accept-Encoding': 'br;q=0, gzip;q=0' });
  assert.equal(r.status, 200);
  assert.equal(r.headers['content-encoding'], undefined);
  assert.equal(r.body.toString(), 'export const x = 1;\n'.repeat(50));
  const g = await ask('GET', '/assets/app-1a2b.js', { 'Accept-Encoding': 'br;q=0, gzip' });
  assert.equal(g.headers['content-encoding'], 'gzip');
  assert.deepEqual(g.body, gzip(Buffer.from('export const x = 1;\n'.repeat(50))));
});

test('the network address is offered only when the server listens on the network', () => {
  const interfaces = {
    lo: [{ family: 'IPv4', address: '127.0.0.1', internal: true }],
    eth0: [{ family: 'IPv4', address: '192.168.1.20', internal: false }],
  };
  const urls = (host) => addressesToOpen(host, 8080, interfaces).map((a) => a.url);
  assert.deepEqual(urls('0.0.0.0'), ['http://localhost:8080/', 'http://192.168.1.20:8080/']);
  assert.deepEqual(urls('127.0.0.1'), ['http://127.0.0.1:8080/']);
  assert.deepEqual(urls('::1'), ['http://[::1]:8080/']);
  assert.deepEqual(urls('localhost'), ['http://localhost:8080/']);
  assert.deepEqual(urls('192.168.1.20'), ['http://192.168.1.20:8080/']);
  assert.equal(addressesToOpen('127.0.0.1', 8080, interfaces)[0].note, 'this machine only');
});
