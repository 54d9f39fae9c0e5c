// Packs and writes the page's snapshots of the core (web/src/runSnapshot.ts) away from the page,
// so that compressing megabytes never holds up a frame: one job at a time (a snapshot to write, or
// none: clear the kept one), answered true once it is done.
import { clearSnapshot, packAndWrite, type SnapshotJob } from './snapshotStore';

self.onmessage = async (e: MessageEvent<SnapshotJob | null>) => {
  let ok = false;
  try {
    if (e.data) ok = await packAndWrite(e.data);
    else ok = (await clearSnapshot(), true);
  } catch {
    ok = false;
  }
  self.postMessage(ok);
};
