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
import { clearSnapshot, readSnapshot, type SnapshotTaker, unpack } from './runSnapshot';
import type { SaveGuard } from './storage';
import './ui/cover.css';
import './ui/resume.css';

const HEAD_KEY = 'thunderhold.run';
const ASIDE_KEY = 'thunderhold.run.aside';
const CHUNK = 32 * 1024;
const VERSION = 1;

export const ResumeText = {
  title: '上一局还没有打完',
  wave: (n: number) => `第 ${n} 波的战斗还在等你。`,
  goOn: '继续上一局',
  giveUp: '放弃',
  rebuilding: '正在恢复上一局…',
  setAside: '上一局无法恢复，已另行保存；你的存档没有受到影响。',
} as const;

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

  constructor(private readonly core: Core, private readonly saves: SaveGuard,
    private readonly snapshots: SnapshotTaker | null = null) {}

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
    if (!this.write(part.digest, part.wave) || !this.snapshots) return;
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
    this.snapshots?.clear();
    this.id = '';
    this.chunks = [];
    this.sums = [];
    this.stored = 0;
    this.tail = '';
  }
}

// Starts the game: when a run was kept, first offers to go on with it and rebuilds it. Resolves
// with the problem that stops the game (null when it runs) and the run that was gone on with.
// `build` names the core, for the snapshots of it (web/src/runSnapshot.ts).
export async function startOrResume(core: Core, seed: number, host: HTMLElement, build = ''):
  Promise<{ error: string | null; kept: KeptRun | null }> {
  const kept = readKept();
  if (kept === null) {
    clearKept();
    void clearSnapshot();
    return { error: core.init(seed), kept: null };
  }
  if ('damaged' in kept) {
    setAside(kept.damaged, 'the kept run is damaged');
    clearKept();
    void clearSnapshot();
    notice(host, ResumeText.setAside);
    return { error: core.init(seed), kept: null };
  }
  if (!(await ask(host, kept.wave))) {
    clearKept();
    void clearSnapshot();
    return { error: core.init(seed), kept: null };
  }
  const log = `${kept.chunks.join('')}${kept.tail}end ${kept.digest}\n`;
  const problem = await rebuild(core, log, host, build ? () => fromSnapshot(core, log, build, kept.id) : null);
  if (problem) {
    setAside(log, problem);
    clearKept();
    notice(host, ResumeText.setAside);
    return { error: core.init(seed), kept: null };
  }
  return { error: null, kept };
}

// The core brought back from the kept run's snapshot, when there is one that fits: the rebuild
// then plays only the log after it (a function that begins that, for rebuild()). Null when there
// is none; the memory is as it was then.
async function fromSnapshot(core: Core, log: string, build: string, run: string):
  Promise<{ begin: () => string | null; undo: () => void } | null> {
  const snap = await readSnapshot(build, run);
  const memory = snap && await unpack(snap);
  if (!snap || !memory) return null;
  // The core as it loaded, to go back to when the snapshot turns out not to fit.
  const pristine = core.copyMemory();
  const stack = core.stackPointer();
  const undo = () => {
    core.setStackPointer(stack);
    core.putMemory(pristine, memory.length);
  };
  return {
    undo,
    begin: () => {
      if (!core.putMemory(memory)) return 'the memory cannot hold the snapshot';
      try {
        if (core.digest() !== snap.digest) return 'the snapshot does not come to the digest it was taken at';
        return core.resumeFromSnapshot(log, snap.at);
      } catch (e) {
        return `the snapshot fails in the core (${String(e)})`;
      }
    },
  };
}

// Plays the kept log in the core in slices of about 100 ms, the bar showing how far it has come:
// from the snapshot when one fits, else (or when the one put back does not come to the digest)
// from the start.
async function rebuild(core: Core, log: string, host: HTMLElement,
  findSnapshot: (() => Promise<{ begin: () => string | null; undo: () => void } | null>) | null):
  Promise<string | null> {
  const cover = el('div', 'resume-cover cover on');
  cover.setAttribute('role', 'status');
  cover.innerHTML = `<div class="resume-card cover-card"><div class="resume-title cover-title">${ResumeText.rebuilding}</div>
    <div class="resume-bar"><div class="resume-fill"></div></div><div class="resume-share">0%</div></div>`;
  host.appendChild(cover);
  const fill = cover.querySelector<HTMLElement>('.resume-fill')!;
  const share = cover.querySelector<HTMLElement>('.resume-share')!;
  const started = performance.now();
  const play = async (begin: () => string | null): Promise<string | null> => {
    try {
      const begun = begin();
      if (begun) return begun;
      let work = 2000;
      for (;;) {
        const t0 = performance.now();
        const done = core.resumeStep(work);
        const spent = performance.now() - t0;
        if (done < 0) return core.error() || 'the kept run does not fit this version of the game';
        fill.style.width = `${Math.round(done * 100)}%`;
        share.textContent = `${Math.floor(done * 100)}%`;
        if (done >= 1) break;
        work = Math.max(200, Math.min(1e6, Math.round(work * 100 / Math.max(1, spent))));
        await new Promise((r) => setTimeout(r, 0));
      }
      return core.resumeFinish();
    } catch (e) {
      return `the core failed while rebuilding (${String(e)})`;
    }
  };
  const w = window as unknown as { thunderholdResumeMs?: number; thunderholdResumedFrom?: string };
  w.thunderholdResumedFrom = undefined;
  try {
    const snapshot = findSnapshot ? await findSnapshot().catch(() => null) : null;
    let problem: string | null = 'no snapshot';
    if (snapshot) {
      problem = await play(snapshot.begin);
      if (problem) {
        console.warn(`thunderhold: the run's snapshot does not fit (${problem}); the whole journal is replayed`);
        snapshot.undo();
      }
    }
    w.thunderholdResumedFrom = problem ? 'journal' : 'snapshot';
    if (problem) problem = await play(() => core.resumeBegin(log));
    console.info(`thunderhold: the kept run was rebuilt in ${Math.round(performance.now() - started)} ms`
      + ` from the ${w.thunderholdResumedFrom}`);
    w.thunderholdResumeMs = performance.now() - started;
    return problem;
  } finally {
    cover.remove();
  }
}

// The offer: true to go on with the kept run, false to give it up.
function ask(host: HTMLElement, wave: number): Promise<boolean> {
  const cover = el('div', 'resume-cover cover on');
  // A modal dialog: named by its title, focus on its first answer.
  cover.setAttribute('role', 'dialog');
  cover.setAttribute('aria-modal', 'true');
  cover.setAttribute('aria-label', ResumeText.title);
  cover.innerHTML = `<div class="resume-card cover-card">
      <div class="resume-title cover-title">${ResumeText.title}</div>
      ${wave > 0 ? `<div class="resume-hint">${ResumeText.wave(wave)}</div>` : ''}
      <button class="resume-go" type="button">${ResumeText.goOn}</button>
      <button class="resume-drop" type="button">${ResumeText.giveUp}</button>
    </div>`;
  host.appendChild(cover);
  return new Promise((resolve) => {
    const answer = (goOn: boolean) => {
      cover.remove();
      resolve(goOn);
    };
    const go = cover.querySelector<HTMLButtonElement>('.resume-go')!;
    const drop = cover.querySelector<HTMLButtonElement>('.resume-drop')!;
    go.addEventListener('click', () => answer(true));
    drop.addEventListener('click', () => answer(false));
    // Tab goes between the two answers.
    cover.addEventListener('keydown', (e) => {
      if (e.key !== 'Tab') return;
      e.preventDefault();
      (document.activeElement === go ? drop : go).focus();
    });
    go.focus();
  });
}

function notice(host: HTMLElement, text: string): void {
  const n = el('div', 'resume-notice on');
  n.textContent = text;
  n.addEventListener('click', () => n.remove());
  host.appendChild(n);
  window.setTimeout(() => n.remove(), 8000);
}

function el(tag: string, className: string): HTMLElement {
  const e = document.createElement(tag);
  e.className = className;
  return e;
}
