// Packs and writes the page's snapshots of the core (web/src/runSnapshot.ts) away from the page,
// so that compressing megabytes never holds up a frame: one job at a time, answered true once the
// record is in the storage.
import { packAndWrite, type SnapshotJob } from './runSnapshot';

self.onmessage = async (e: MessageEvent<SnapshotJob>) => {
  let ok = false;
  try {
    ok = await packAndWrite(e.data);
  } catch {
    ok = false;
  }
  self.postMessage(ok);
};
