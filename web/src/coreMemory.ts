// The core's memory as the snapshots of a run see it (web/src/runSnapshot.ts): when one is due, the
// copy of the memory, putting one back, and going on from it. Through the core's calls by name, in
// a module loaded only once a run is played.
import type { Core } from './core';

// After a journal take: the bytes of log kept when a snapshot of the core should be taken now, else 0.
export const snapshotDue = (core: Core, hidden: boolean): number => core.call('th_snapshot_due', hidden ? 1 : 0);

// A snapshot would be due at the next take: the page takes one at an idle moment.
export const snapshotWanted = (core: Core): boolean => core.call('th_snapshot_wanted') === 1;

// The core's stack pointer, and putting it back: a call that failed part way (a snapshot that did
// not fit, trapping) leaves it where that call stood.
export const stackPointer = (core: Core): number => core.module.stackSave();
export const setStackPointer = (core: Core, at: number): void => core.module.stackRestore(at);

// A copy of the core's memory up to the allocator's top: taken between calls, it is the whole game
// as it stands.
export function copyMemory(core: Core): Uint8Array<ArrayBuffer> {
  return core.module.HEAPU8.slice(0, core.call('th_memory_used'));
}

// Puts a copy from copyMemory() back (the rest of the memory above it, to `clearTo`, cleared);
// false when the memory cannot be made that long.
export function putMemory(core: Core, bytes: Uint8Array, clearTo = 0): boolean {
  const end = Math.max(bytes.length, clearTo);
  if (core.call('th_memory_room', end) !== 1) return false;
  const heap = core.module.HEAPU8;
  heap.set(bytes, 0);
  if (end > bytes.length) heap.fill(0, bytes.length, end);
  return true;
}

// After putMemory with a snapshot that stands `offset` bytes into the kept `log`: the rest of the
// log is rebuilt with resumeStep and resumeFinish. Null, or why not.
export function resumeFromSnapshot(core: Core, log: string, offset: number): string | null {
  const at = core.handOver(log);
  if (at === 0) return 'the kept run is longer than the core takes';
  return core.call('th_resume_from_snapshot', at, offset) === 0 ? null : core.error();
}
