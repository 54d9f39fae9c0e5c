// A kept run's snapshot of the core (web/src/runSnapshot.ts) put back into the core on load, for
// the rebuild (web/src/runKeeper.ts) to play only the journal after it. Loaded only when a kept run
// is rebuilt.
import type { Core } from './core';
import { copyMemory, putMemory, resumeFromSnapshot, setStackPointer, stackPointer } from './coreMemory';
import { readSnapshot, unpack } from './snapshotStore';

// The core brought back from the kept run's snapshot, when there is one that fits: the rebuild
// then plays only the log after it (a function that begins that, for rebuild()). Null when there
// is none; the memory is as it was then.
export async function fromSnapshot(core: Core, log: string, build: string, run: string):
  Promise<{ begin: () => string | null; undo: () => void } | null> {
  const snap = await readSnapshot(build, run);
  const memory = snap && await unpack(snap);
  if (!snap || !memory) return null;
  // The core as it loaded, to go back to when the snapshot turns out not to fit.
  const pristine = copyMemory(core);
  const stack = stackPointer(core);
  const undo = () => {
    setStackPointer(core, stack);
    putMemory(core, pristine, memory.length);
  };
  return {
    undo,
    begin: () => {
      if (!putMemory(core, memory)) return 'the memory cannot hold the snapshot';
      try {
        if (core.digest() !== snap.digest) return 'the snapshot does not come to the digest it was taken at';
        return resumeFromSnapshot(core, log, snap.at);
      } catch (e) {
        return `the snapshot fails in the core (${String(e)})`;
      }
    },
  };
}

