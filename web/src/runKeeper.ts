// A run that survives a reload. While a run plays, the core journals the session (app/RunJournal.h)
// and this module keeps the journal in the browser's storage with the care the save gets; when the
// page loads and a run was in progress, it offers to go on with it and rebuilds it in the core.
//
// How it is kept: the log is cut into pieces of CHUNK characters. A full piece is written once
// under a key of its own and never again; the head (HEAD_KEY) holds the pieces' checksums, the
// rest of the log, the digest of the state at its end and the wave shown, and is replaced whole by
// one setItem after the pieces it names are in place. So the kept run is always a whole log that
// ends on its digest, old or new, never half. When the storage refuses a write (full) the head is
// removed rather than left behind: an older kept run would take the player back in time. Writes
// wait for the same claim as the save's (one tab has the game). The run is cleared the moment its
// game over is recorded, so a run that ended is never offered again.
//
// Beside the journal the page keeps a snapshot of the whole core now and then (web/src/runSnapshot.ts):
// a run comes back from it and replays only the journal after it, and from the whole journal when
// the snapshot does not fit.
//
// A kept run that does not rebuild to its digest (another build of the game, a damaged storage) is
// put aside under ASIDE_KEY with a notice; the save is not touched by a failed rebuild.
import type { Core } from './core';
import type { SnapshotTaker } from './runSnapshot';
import type { SaveGuard } from './storage';

const HEAD_KEY = 'thunderhold.run';
const ASIDE_KEY = 'thunderhold.run.aside';
const CHUNK = 32 * 1024;
const VERSION = 1;


interface Head {
  v: number;
  id: string;
  sums: number[];
  tail: string;
  digest: string;
  wave: number;
}

// A kept run as read back: its pieces, the rest of its log, where it ends.
export interface KeptRun {
  id: string;
  chunks: string[];
  tail: string;
  digest: string;
  wave: number;
}

const chunkKey = (id: string, k: number) => `${HEAD_KEY}.${id}.${k}`;

// FNV-1a over the characters: tells a damaged piece from a whole one.
function checksum(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h;
}

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

// The kept run, null when there is none, or the text of one that cannot be read whole.
function readKept(): KeptRun | { damaged: string } | null {
  const st = storage();
  const raw = st?.getItem(HEAD_KEY) ?? null;
  if (raw === null || !st) return null;
  let head: Head;
  try {
    head = JSON.parse(raw) as Head;
  } catch {
    return { damaged: raw };
  }
  if (head?.v !== VERSION || typeof head.id !== 'string' || !Array.isArray(head.sums) || typeof head.tail !== 'string'
    || typeof head.digest !== 'string') {
    return { damaged: raw };
  }
  const chunks: string[] = [];
  for (let k = 0; k < head.sums.length; k++) {
    const piece = st.getItem(chunkKey(head.id, k));
    if (piece === null || checksum(piece) !== head.sums[k]) return { damaged: chunks.join('') + (piece ?? '') };
    chunks.push(piece);
  }
  return { id: head.id, chunks, tail: head.tail, digest: head.digest, wave: Number(head.wave) || 0 };
}

// Removes the head and every piece of every kept run but `keep`'s (pieces left by a page that
// closed before it cleared them are not needed by anything).
function clearKept(keep = ''): void {
  const st = storage();
  if (!st) return;
  try {
    if (!keep) st.removeItem(HEAD_KEY);
    const prefix = `${HEAD_KEY}.`;
    const gone: string[] = [];
    for (let i = 0; i < st.length; i++) {
      const key = st.key(i);
      if (key && key.startsWith(prefix) && key !== ASIDE_KEY && !(keep && key.startsWith(`${prefix}${keep}.`))) gone.push(key);
    }
    for (const key of gone) st.removeItem(key);
  } catch {
    // no storage to clear
  }
}

function setAside(text: string, why: string): void {
  console.warn(`thunderhold: the kept run cannot be gone on with (${why}); it is kept aside as ${ASIDE_KEY}`);
  try {
    storage()?.setItem(ASIDE_KEY, `${why}\n${text}`);
  } catch {
    // a full storage: the run is given up without a copy; the save itself is untouched
  }
}

// Keeps the journal of the run being played, after every frame.
export class RunKeeper {
  private id = '';
  private chunks: string[] = [];
  private sums: number[] = []; // each piece's checksum, worked out once as it is cut
  private stored = 0; // pieces known to be in the storage
  private tail = '';
  private games = -1;

  // The snapshots' taker (web/src/runSnapshot.ts), loaded at the first take of a run so that it
  // weighs nothing on the first load: `loadSnapshots` makes it.
  private snapshots: SnapshotTaker | null = null;
  private loading = false;

  constructor(private readonly core: Core, private readonly saves: SaveGuard,
    private readonly loadSnapshots: (() => Promise<SnapshotTaker>) | null = null) {}

  // A rebuilt run goes on: its journal is the one already kept.
  adopt(kept: KeptRun): void {
    this.id = kept.id;
    this.chunks = kept.chunks.slice();
    this.sums = this.chunks.map(checksum);
    this.stored = this.chunks.length;
    this.tail = kept.tail;
    this.games = this.core.games();
    clearKept(kept.id);
  }

  // After every frame; `hidden` when the page is going away or out of sight.
  afterFrame(hidden = false): void {
    const games = this.core.games();
    if (games !== this.games) {
      // A new game in the core: a journal of its own (what was kept of the last is settled).
      this.games = games;
      this.id = '';
      this.chunks = [];
      this.sums = [];
      this.stored = 0;
      this.tail = '';
    }
    const due = this.core.journalDue(hidden);
    if (due === 2) {
      this.clear();
      return;
    }
    if (due !== 1) return;
    const part = this.core.journalTake();
    if (!this.id) this.id = `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}`;
    this.tail += part.text;
    while (this.tail.length >= CHUNK) {
      const piece = this.tail.slice(0, CHUNK);
      this.chunks.push(piece);
      this.sums.push(checksum(piece));
      this.tail = this.tail.slice(CHUNK);
    }
    // A snapshot only where the journal it stands in is kept: as the page goes out of sight at once,
    // else at the next idle moment, when the journal is kept again first.
    if (!this.write(part.digest, part.wave)) return;
    if (!this.snapshots) {
      if (this.loadSnapshots && !this.loading) {
        this.loading = true;
        this.loadSnapshots().then((taker) => {
          this.snapshots = taker;
        }, () => undefined);
      }
      return;
    }
    if (hidden) this.snapshots.afterTake(this.id, part.digest);
    else if (this.snapshots.wanted()) this.snapshots.atIdle(() => {
      if (this.saves.owned) this.afterFrame(true);
    });
  }

  private write(digest: string, wave: number): boolean {
    const st = storage();
    if (!st || !this.saves.mayWrite()) return false;
    const head: Head = { v: VERSION, id: this.id, sums: this.sums, tail: this.tail, digest, wave };
    try {
      for (; this.stored < this.chunks.length; this.stored++) st.setItem(chunkKey(this.id, this.stored), this.chunks[this.stored]);
      st.setItem(HEAD_KEY, JSON.stringify(head));
      return true;
    } catch {
      // Refused (full): no older kept run may stay behind; every piece is written again next time.
      this.stored = 0;
      try {
        st.removeItem(HEAD_KEY);
      } catch {
        // nothing more can be done
      }
      return false;
    }
  }

  private clear(): void {
    if (this.saves.mayWrite()) clearKept();
    if (this.snapshots) this.snapshots.clear();
    else if (this.saves.mayWrite() && this.loadSnapshots) clearSnapshot();
    this.id = '';
    this.chunks = [];
    this.sums = [];
    this.stored = 0;
    this.tail = '';
  }
}

// Clears the kept snapshot of the core (a run given up or ended).
function clearSnapshot(): void {
  import('./runSnapshot').then((m) => m.clearSnapshot(), () => undefined);
}

// Starts the game: when a run was kept, first offers to go on with it and rebuilds it. Resolves
// with the problem that stops the game (null when it runs) and the run that was gone on with.
// `build` names the core, for the snapshots of it (web/src/runSnapshot.ts).
export async function startOrResume(core: Core, seed: number, host: HTMLElement, build = ''):
  Promise<{ error: string | null; kept: KeptRun | null }> {
  const kept = readKept();
  if (kept === null) {
    clearKept();
    return { error: core.init(seed), kept: null };
  }
  // The offer and the rebuild's screens come only when there is a run to go on with: a first
  // visit never downloads them.
  const offer = await import('./resumeOffer');
  if ('damaged' in kept) {
    setAside(kept.damaged, 'the kept run is damaged');
    clearKept();
    clearSnapshot();
    offer.notice(host, offer.ResumeText.setAside);
    return { error: core.init(seed), kept: null };
  }
  if (!(await offer.ask(host, kept.wave))) {
    clearKept();
    clearSnapshot();
    return { error: core.init(seed), kept: null };
  }
  const log = `${kept.chunks.join('')}${kept.tail}end ${kept.digest}\n`;
  const problem = await offer.rebuild(core, log, host,
    build ? () => import('./snapshotRestore').then((r) => r.fromSnapshot(core, log, build, kept.id)) : null);
  if (problem) {
    setAside(log, problem);
    clearKept();
    offer.notice(host, offer.ResumeText.setAside);
    return { error: core.init(seed), kept: null };
  }
  return { error: null, kept };
}

