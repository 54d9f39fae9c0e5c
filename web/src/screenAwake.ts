// The screen kept awake while the core asks for it (the frame's `awake`), through the browser's
// screen wake lock where there is one. One lock at a time: it is asked for when the wish changes,
// not every frame (a request still on its way would be followed by another, each a lock never let
// go), and asked for again when the page comes back into sight, since the browser lets a lock go
// whenever the page is hidden.
interface Lock {
  release(): Promise<void>;
  addEventListener?(type: 'release', listener: () => void): void;
}
type LockingNavigator = Navigator & { wakeLock?: { request(type: 'screen'): Promise<Lock> } };

export class ScreenAwake {
  private wanted = false;
  private lock: Lock | null = null;
  private asking = false;

  constructor() {
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') void this.settle();
    });
  }

  // The frame's wish; costs nothing while it stays the same.
  want(on: boolean): void {
    if (on === this.wanted) return;
    this.wanted = on;
    void this.settle();
  }

  private async settle(): Promise<void> {
    if (this.asking) return; // the answer on its way settles again
    const locks = (navigator as LockingNavigator).wakeLock;
    if (this.wanted && !this.lock && locks && document.visibilityState === 'visible') {
      this.asking = true;
      const lock = await locks.request('screen').catch(() => null);
      this.asking = false;
      if (lock) {
        this.lock = lock;
        lock.addEventListener?.('release', () => {
          if (this.lock === lock) this.lock = null;
        });
      }
      // The wish may have changed while the browser answered.
      if (!this.wanted && this.lock) void this.settle();
    } else if (!this.wanted && this.lock) {
      const lock = this.lock;
      this.lock = null;
      await lock.release().catch(() => undefined);
    }
  }
}
