// A short shake of the battle's view when the tower takes a heavy hit, so the hit is felt as well
// as read. The page learns of the hit the way the player does: the tower's health bar, which the
// core fills, drops by a large share at once. The widgets stay still (they are read, not struck);
// nothing shakes with motion turned down (the player's setting, else the system's).
import { calm } from './ViewSettings';
import type { WidgetChanges } from './Widgets';

// A drop of this share of the bar within one frame is a heavy hit (a tank's shell, a boss's
// blow on a fresh tower); ordinary strikes take a share or two.
const HEAVY_SHARE = 0.03;
// Hits closer together than this shake once.
const QUIET_MS = 400;

export class HitShake {
  private fill = -1;
  private lastAt = -Infinity;
  // How many shakes have been played, for the page's own checks.
  count = 0;

  private readonly shake: (px: number, ms: number) => void;

  // `view`: the element the battle is drawn on.
  constructor(view: HTMLElement) {
    this.shake = (px, ms) => shakeElement(view, px, ms);
  }

  update(f: WidgetChanges): void {
    for (const w of f.widgets) {
      if (w.n !== 'healthBar' || w.on !== 1 || !w.img?.fl) continue;
      const fill = w.img.f;
      const drop = this.fill - fill;
      this.fill = fill;
      if (drop < HEAVY_SHARE) continue;
      const now = performance.now();
      if (now - this.lastAt < QUIET_MS || calm()) continue;
      this.lastAt = now;
      this.count++;
      // Harder hits shake further, up to a limit that keeps the picture readable.
      this.shake(Math.min(14, 5 + drop * 60), 260);
    }
  }
}

function shakeElement(el: HTMLElement, px: number, ms: number): void {
  const at = (x: number, y: number) => `translate(${x.toFixed(1)}px, ${y.toFixed(1)}px) scale(1.03)`;
  el.animate([
    { transform: 'scale(1.03)' }, { transform: at(-px, px * 0.4) }, { transform: at(px * 0.8, -px * 0.5) },
    { transform: at(-px * 0.5, -px * 0.3) }, { transform: at(px * 0.25, px * 0.2) }, { transform: 'none' },
  ], { duration: ms, easing: 'ease-out' });
}
