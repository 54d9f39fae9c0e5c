// Coins and thunder that fly to their counters. When the battle shows a coin or thunder pick-up
// (the core's "+…" number over the battle, made when the amount is credited), a copy of its icon
// arcs from there to the counter in the top bar, and the counter gives a little bounce as it
// lands (with motion turned down it only brightens). Only a look: the amount is already in the
// counter's text, which the core writes.
import { iconMask } from './sprites';
import { calm } from './ViewSettings';
import type { Widgets } from './Widgets';

// The counter each pick-up flies to: the holder of its amount (icon and label) in the top bar.
const COUNTER_OF: Record<string, string> = {
  'popup.coin': 'txtCoinAmountHolder',
  'popup.thunder': 'txtThunderAmountHolder',
};
const ICON_OF: Record<string, string> = { 'popup.coin': 'coin', 'popup.thunder': 'thunder' };
// A crowd of kills makes many pick-ups at once; more than this many in the air at a time reads
// as noise (and costs elements), so the rest land without a flight.
const MAX_IN_FLIGHT = 10;
const FLIGHT_MS = 650;

export class PickupFlights {
  private inFlight = 0;

  // `root`: the layer over the battle, in canvas pixels (origin top left); `canvasOf`: a page
  // rectangle in the same canvas pixels.
  constructor(private readonly root: HTMLElement, private readonly widgets: Widgets,
    private readonly canvasOf: (r: DOMRect) => { x: number; y: number; w: number; h: number }) {}

  // A pick-up of `kind` shown at (x, y) canvas pixels.
  picked(kind: string, x: number, y: number): void {
    const counter = COUNTER_OF[kind];
    if (!counter || this.inFlight >= MAX_IN_FLIGHT) return;
    const holder = this.widgets.elementNamed(counter);
    if (!holder) return;
    const r = this.canvasOf(holder.getBoundingClientRect());
    // The counter's icon: the left square of its holder.
    const tx = r.x + r.h / 2;
    const ty = r.y + r.h / 2;
    if (calm()) {
      holder.animate([{ filter: 'none' }, { filter: 'brightness(1.7)' }, { filter: 'none' }], { duration: 260 });
      return;
    }
    const mask = iconMask(ICON_OF[kind]);
    const el = document.createElement('div');
    el.className = `float-icon flying float-${ICON_OF[kind]}`;
    if (mask) {
      el.style.setProperty('-webkit-mask-image', mask);
      el.style.setProperty('mask-image', mask);
    }
    this.root.appendChild(el);
    this.inFlight++;
    // An arc: out and up first, then into the counter, shrinking as it goes.
    const mx = x + (tx - x) * 0.3;
    const my = Math.min(y, ty) - 120;
    const at = (px: number, py: number, s: number) => `translate(${px - 22}px, ${py - 22}px) scale(${s})`;
    const flight = el.animate([
      { transform: at(x, y, 1.1), opacity: 1 },
      { transform: at(mx, my, 1), opacity: 1, offset: 0.35 },
      { transform: at(tx, ty, 0.7), opacity: 0.9 },
    ], { duration: FLIGHT_MS, easing: 'cubic-bezier(0.45, 0, 0.8, 0.6)' });
    flight.onfinish = () => {
      el.remove();
      this.inFlight--;
      bounce(holder);
    };
  }
}

function bounce(el: HTMLElement): void {
  el.animate([{ scale: '1' }, { scale: '1.18' }, { scale: '1' }], { duration: 220, easing: 'ease-out' });
}
