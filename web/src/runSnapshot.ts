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
// Kept in IndexedDB (web/src/snapshotStore.ts; the memory is megabytes, too much for the local
// storage), one record replaced whole in one transaction: a write that fails leaves the last one as
// it was, and an older snapshot of the same run is still good (its tail is longer). Only the tab that has the game
// writes. A snapshot that does not fit (another build, another run, damaged, refused) is passed
// over and the whole journal is replayed: the journal is what the run is, never the snapshot.
import type { Core } from './core';
import { copyMemory, snapshotDue, snapshotWanted } from './coreMemory';
import type { SnapshotJob } from './snapshotStore';
import type { SaveGuard } from './storage';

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

// Hands the worker a job (a snapshot to write, or null to clear the kept one); true once done.
function away(job: SnapshotJob | null): Promise<boolean> {
  const w = snapshotWorker();
  if (!w) {
    return import('./snapshotStore').then((store) => (job ? store.packAndWrite(job)
      : store.clearSnapshot().then(() => true)));
  }
  return new Promise((resolve) => {
    const done = (e: MessageEvent<boolean>) => {
      w.removeEventListener('message', done);
      resolve(e.data === true);
    };
    w.addEventListener('message', done);
    if (job) w.postMessage(job, [job.raw.buffer]);
    else w.postMessage(null);
  });
}

// Clears the kept snapshot (a run given up or ended).
export function clearSnapshot(): void {
  void away(null);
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
    return !this.busy && !this.idle && snapshotWanted(this.core);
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
    const at = snapshotDue(this.core, true);
    if (!at) return;
    const raw = copyMemory(this.core);
    this.pauseMs = performance.now() - t0;
    this.busy = true;
    void (async () => {
      if (!this.saves.mayWrite()) return;
      if (await away({ raw, record: { build: this.build, run, at, digest } })) this.written = at;
    })().catch(() => undefined).finally(() => {
      this.busy = false;
    });
  }

  clear(): void {
    this.written = 0;
    if (this.saves.mayWrite()) clearSnapshot();
  }
}
