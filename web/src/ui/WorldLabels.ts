// Numbers that float over the battle (damage, coins and thunder picked up):
// the core gives their text and world position, the view projects them. With
// motion turned down a number stays where it first showed, at its own size.
import type { WorldLabel } from '../view/World';
import { fillSpans } from './Widgets';
import { iconMask } from './sprites';
import { calm } from './ViewSettings';

interface Shown {
  el: HTMLDivElement;
  text: HTMLDivElement;
  runs: string[];  // the text drawn: each run's text and colour in turn
  seen: number;
  at: { x: number; y: number } | null;  // where it first showed
  // Where and how large it is drawn (tenths of a pixel, thousandths): its style is set again
  // only when one of them changed.
  x: number;
  y: number;
  scale: number;
}

const ICON_OF: Record<string, string> = { 'popup.coin': 'coin', 'popup.thunder': 'thunder' };

export class WorldLabels {
  private readonly shown = new Map<number, Shown>();
  private frameNo = 0;

  // `picked`: told of every coin or thunder pick-up as it first shows, with its place.
  constructor(private readonly root: HTMLElement,
    private readonly picked: (kind: string, x: number, y: number) => void = () => undefined) {}

  update(labels: WorldLabel[]): void {
    const f = ++this.frameNo;
    const still = calm();
    for (const l of labels) {
      let s = this.shown.get(l.id);
      if (!s) {
        s = this.create(l.kind);
        this.shown.set(l.id, s);
        if (ICON_OF[l.kind]) this.picked(l.kind, l.x, l.y);
      }
      s.seen = f;
      if (!sameRuns(s.runs, l.spans)) {
        s.runs.length = 0;
        for (const run of l.spans) s.runs.push(run[0], run[1]);
        fillSpans(s.text, l.spans);
      }
      s.at ??= { x: l.x, y: l.y };
      const x = Math.round((still ? s.at.x : l.x) * 10);
      const y = Math.round((still ? s.at.y : l.y) * 10);
      const scale = still ? 1000 : Math.round(l.scale * 1000);
      if (x !== s.x || y !== s.y || scale !== s.scale) {
        s.x = x;
        s.y = y;
        s.scale = scale;
        s.el.style.transform = `translate(${x / 10}px, ${y / 10}px) translate(-50%, -50%) scale(${scale / 1000})`;
      }
    }
    this.shown.forEach(this.dropUnseen);
  }

  private readonly dropUnseen = (s: Shown, id: number) => {
    if (s.seen === this.frameNo) return;
    s.el.remove();
    this.shown.delete(id);
  };

  private create(kind: string): Shown {
    const el = document.createElement('div');
    el.className = 'float';
    const iconName = ICON_OF[kind];
    const mask = iconName ? iconMask(iconName) : null;
    if (mask) {
      const icon = document.createElement('div');
      icon.className = `float-icon float-${iconName}`;
      icon.style.setProperty('-webkit-mask-image', mask);
      icon.style.setProperty('mask-image', mask);
      el.appendChild(icon);
    }
    const text = document.createElement('div');
    el.appendChild(text);
    this.root.appendChild(el);
    return { el, text, runs: [], seen: 0, at: null, x: NaN, y: NaN, scale: NaN };
  }
}

// Whether a label's runs are the ones drawn.
function sameRuns(runs: string[], spans: readonly (readonly [string, string])[]): boolean {
  if (runs.length !== spans.length * 2) return false;
  for (let i = 0; i < spans.length; i++) {
    if (runs[i * 2] !== spans[i][0] || runs[i * 2 + 1] !== spans[i][1]) return false;
  }
  return true;
}
