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
  key: string;
  seen: number;
  at: { x: number; y: number } | null;  // where it first showed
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
      const key = l.spans.map((x) => x[0] + x[1]).join('|');
      if (key !== s.key) {
        s.key = key;
        fillSpans(s.text, l.spans);
      }
      s.at ??= { x: l.x, y: l.y };
      const x = still ? s.at.x : l.x;
      const y = still ? s.at.y : l.y;
      s.el.style.transform =
        `translate(${x.toFixed(1)}px, ${y.toFixed(1)}px) translate(-50%, -50%) scale(${still ? 1 : l.scale.toFixed(3)})`;
    }
    for (const [id, s] of this.shown) {
      if (s.seen === f) continue;
      s.el.remove();
      this.shown.delete(id);
    }
  }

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
    return { el, text, key: '', seen: 0, at: null };
  }
}
