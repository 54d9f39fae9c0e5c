// The built game (web/dist) served on a free port of this machine, as `make play` serves it.
import { startServer } from '../serve.mjs';

export async function serveBuilt() {
  const s = await startServer({ port: 0, host: '127.0.0.1' });
  return { base: `http://127.0.0.1:${s.port}/`, close: () => s.server.close() };
}
