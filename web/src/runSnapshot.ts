// A snapshot of the whole core, kept beside the run's journal (web/src/runKeeper.ts), so that a
// long run comes back after a reload from the last snapshot and replays only the log after it,
// rather than the whole half hour.
//
// What a snapshot is: the core's memory up to its allocator's top, copied between calls (the C++
// stack is empty then), which holds all of the game that changes, the journal too. Nothing outside
// the memory changes as a run plays: the stack pointer rests at the same place between calls, the
// table of functions is the build's own, and the storage the save goes to is opened afresh. So it
// is tied to the exact build (the core's file, whose name carries its content's hash) and to the
// run and the point of its journal it stands at (the bytes of log kept then, and the digest of the
// state there).
//
// When: right after a journal take (nothing played since), when the page goes out of sight (a phone
// discards a hidden tab), and at an idle moment between frames (requestIdleCallback) once one is
// wanted: at the start of a run, then every couple of minutes of play. The page's pause is the copy alone; compressing (CompressionStream, where the browser has it) and
// writing go on in a worker (web/src/snapshotWorker.ts) while the game plays, or in the page where
// there are no workers.
//
// Kept in IndexedDB (the memory is megabytes, too much for the local storage), one record replaced
// whole in one transaction: a write that fails leaves the last one as it was, and an older
// snapshot of the same run is still good (its tail is longer). Only the tab that has the game
// writes. A snapshot that does not fit (another build, another run, damaged, refused) is passed
// over and the whole journal is replayed: the journal is what the run is, never the snapshot.
import type { Core } from './core';
import type { SaveGuard } from './storage';

const DB_NAME = 'thunderhold';
const STORE = 'snapshots';
const KEY = 'run';
const VERSION = 1;

export interface Snapshot {
  v: number;
  build: string; // the core it was taken of
  run: string; // the kept run's id
  at: number; // bytes of the run's log kept when it was taken
  digest: string; // of the state there
  length: number; // bytes of memory
  packing: 'gzip' | 'none';
  bytes: Blob;
}

function openDb(): Promise<IDBDatabase | null> {
  return new Promise((resolve) => {
    try {
      if (typeof indexedDB === 'undefined') return resolve(null);
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => {
        if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => resolve(null);
      req.onblocked = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

// One request in a transaction of its own; resolves once it is committed (or null when anything failed).
async function transact<T>(mode: IDBTransactionMode, work: (store: IDBObjectStore) => IDBRequest<T>):
  Promise<{ value: T } | null> {
  const db = await openDb();
  if (!db) return null;
  try {
    return await new Promise((resolve) => {
      let value: T;
      const tx = db.transaction(STORE, mode);
      const req = work(tx.objectStore(STORE));
      req.onsuccess = () => {
        value = req.result;
      };
      tx.oncomplete = () => resolve({ value });
      tx.onerror = () => resolve(null);
      tx.onabort = () => resolve(null);
    });
  } catch {
    return null;
  } finally {
    db.close();
  }
}

const streams = typeof CompressionStream !== 'undefined' && typeof DecompressionStream !== 'undefined';

export async function pack(raw: Uint8Array<ArrayBuffer>): Promise<{ packing: Snapshot['packing']; bytes: Blob }> {
  if (!streams) return { packing: 'none', bytes: new Blob([raw]) };
  const packed = await new Response(new Blob([raw]).stream().pipeThrough(new CompressionStream('gzip'))).blob();
  return { packing: 'gzip', bytes: packed };
}

// The memory a snapshot holds, or null when it cannot be read whole (gzip checks its own bytes).
export async function unpack(s: Snapshot): Promise<Uint8Array | null> {
  try {
    const data = s.packing === 'gzip'
      ? await new Response(s.bytes.stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
      : await s.bytes.arrayBuffer();
    return data.byteLength === s.length ? new Uint8Array(data) : null;
  } catch {
    return null;
  }
}

// The snapshot kept for this build and this run, or null.
export async function readSnapshot(build: string, run: string): Promise<Snapshot | null> {
  const got = await transact('readonly', (store) => store.get(KEY) as IDBRequest<Snapshot | undefined>);
  const s = got?.value;
  if (!s || s.v !== VERSION || s.build !== build || s.run !== run || !(s.bytes instanceof Blob)
    || !Number.isSafeInteger(s.at) || s.at <= 0 || !Number.isSafeInteger(s.length) || s.length <= 0
    || typeof s.digest !== 'string' || (s.packing !== 'gzip' && s.packing !== 'none')) return null;
  return s;
}

export async function writeSnapshot(s: Snapshot): Promise<boolean> {
  return (await transact('readwrite', (store) => store.put(s, KEY))) !== null;
}

export async function clearSnapshot(): Promise<void> {
  await transact('readwrite', (store) => store.delete(KEY));
}

// Packs and writes a snapshot: the page's copy of the memory and the rest of the record.
export type SnapshotJob = { raw: Uint8Array<ArrayBuffer>; record: Omit<Snapshot, 'packing' | 'bytes' | 'length'> };

export async function packAndWrite(job: SnapshotJob): Promise<boolean> {
  const { packing, bytes } = await pack(job.raw);
  return writeSnapshot({ ...job.record, length: job.raw.length, packing, bytes });
}

// The worker that packs and writes, made at the first snapshot; null where there is none.
let worker: Worker | null | undefined;
function snapshotWorker(): Worker | null {
  if (worker === undefined) {
    try {
      worker = typeof Worker === 'undefined' ? null
        : new Worker(new URL('./snapshotWorker.ts', import.meta.url), { type: 'module' });
    } catch {
      worker = null;
    }
  }
  return worker;
}

function writeAway(job: SnapshotJob): Promise<boolean> {
  const w = snapshotWorker();
  if (!w) return packAndWrite(job);
  return new Promise((resolve) => {
    const done = (e: MessageEvent<boolean>) => {
      w.removeEventListener('message', done);
      resolve(e.data === true);
    };
    w.addEventListener('message', done);
    w.postMessage(job, [job.raw.buffer]);
  });
}

// Takes the snapshots of the run being played, after its journal takes.
export class SnapshotTaker {
  private busy = false;
  private idle = false; // an idle moment asked for
  // The last write's outcome, for the tests: the journal offset it stood at, 0 before any.
  written = 0;
  // Milliseconds the last snapshot held the page (the copy).
  pauseMs = 0;

  constructor(private readonly core: Core, private readonly saves: SaveGuard, private readonly build: string) {}

  // No snapshot is on its way (none being written, no idle moment asked for).
  get settled(): boolean {
    return !this.busy && !this.idle;
  }

  // A snapshot is wanted and none is on its way.
  wanted(): boolean {
    return !this.busy && !this.idle && this.core.snapshotWanted();
  }

  // Runs `work` (which keeps the journal and so calls afterTake) at an idle moment of the page.
  atIdle(work: () => void): void {
    this.idle = true;
    const run = () => {
      this.idle = false;
      work();
    };
    if (typeof requestIdleCallback === 'function') requestIdleCallback(run, { timeout: 2000 });
    else setTimeout(run, 0);
  }

  // Right after a journal take of run `run` whose end state has `digest`, kept as the page goes out
  // of sight or at an idle moment: whatever is new since the last snapshot is taken.
  afterTake(run: string, digest: string): void {
    if (this.busy || !run) return;
    const t0 = performance.now();
    const at = this.core.snapshotDue(true);
    if (!at) return;
    const raw = this.core.copyMemory();
    this.pauseMs = performance.now() - t0;
    this.busy = true;
    void (async () => {
      if (!this.saves.mayWrite()) return;
      if (await writeAway({ raw, record: { v: VERSION, build: this.build, run, at, digest } })) this.written = at;
    })().catch(() => undefined).finally(() => {
      this.busy = false;
    });
  }

  clear(): void {
    this.written = 0;
    if (this.saves.mayWrite()) void clearSnapshot();
  }
}
