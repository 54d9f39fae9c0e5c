// The snapshots of the core the page keeps beside a run's journal (web/src/runSnapshot.ts says what
// one is and when it is taken), as they are stored: one record in IndexedDB, replaced whole in one
// transaction, its memory packed with CompressionStream where the browser has it. Loaded by the
// worker that writes them and by the page only when a kept run is to be rebuilt, so none of it
// weighs on the first load.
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
export type SnapshotJob = { raw: Uint8Array<ArrayBuffer>; record: Omit<Snapshot, 'v' | 'packing' | 'bytes' | 'length'> };

export async function packAndWrite(job: SnapshotJob): Promise<boolean> {
  const { packing, bytes } = await pack(job.raw);
  return writeSnapshot({ ...job.record, v: VERSION, length: job.raw.length, packing, bytes });
}

