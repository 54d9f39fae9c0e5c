// The core's widget tree as HTML over the 3D view. The root element is the
// reference screen (1080 × 1920) scaled to the window, so every rectangle,
// font size and pivot is used as the core gives it: rectangles from the bottom
// left of the parent, object scale and turn around the pivot. Elements are
// kept from frame to frame and touched only where something changed (the core
// sends only the widgets that changed, and the drawing order when it changed);
// they never take pointer input (the core decides what a tap hits).
import type { Span, WidgetEntry } from '../snapshot';

// What a frame says of the widgets: the changed ones, and every widget as [id, parent, …] in
// drawing order when that changed (null otherwise).
export interface WidgetChanges {
  widgets: WidgetEntry[];
  order: number[] | null;
}
import { cardIcon, spriteLook } from './sprites';
import { calm, textScale } from './ViewSettings';

// Who else follows the tree (the keyboard and screen-reader side, Access.ts): told of every
// widget a frame changed, of every text that changed, and when the frame's changes are in.
export interface WidgetObserver {
  changed(el: HTMLElement): void;
  text(el: HTMLElement, text: string, first: boolean): void;
  done(): void;
}

interface Node {
  el: HTMLDivElement;
  face: HTMLDivElement;
  text: HTMLDivElement | null;
  kids: HTMLDivElement;
  parent: number;
  seen: number;
  shown: boolean;
  rect: string;
  transform: string;
  sprite: string;
  tint: string;
  fill: string;
  textKey: string;
  textStyle: string;
  fontSize: number;  // the core's size of the text, reference pixels
  fitKey: string;    // what the text's fitted size was worked out for
  drawnSize: number; // the size the text is drawn at
  disabled: boolean;
  shine: boolean;
  dissolves: number;
  clip: boolean;
  scroll: string;
  bar: HTMLDivElement | null;
}

const NONE: readonly number[] = [];

export class Widgets {
  private readonly nodes = new Map<number, Node>();
  private readonly byName = new Map<string, number[]>();
  private frameNo = 0;
  // New texts: whether they lie over a picture is known once they are in the tree.
  private placed: Node[] = [];
  // Grown texts that were hidden when they were sized: sized again once something shows.
  private readonly unfitted = new Set<Node>();
  private showed = false;
  observer: WidgetObserver | null = null;

  constructor(private readonly root: HTMLElement) {}

  update(f: WidgetChanges): void {
    for (const w of f.widgets) {
      let n = this.nodes.get(w.id);
      if (!n) {
        n = this.create(w);
        this.nodes.set(w.id, n);
        const named = this.byName.get(w.n);
        if (named) named.push(w.id);
        else this.byName.set(w.n, [w.id]);
      }
      n.parent = w.p;
      this.apply(n, w);
    }
    if (f.order) this.arrange(f.order);
    for (const n of this.placed) {
      // A text or an icon straight over the battle, with no picture of its own below it, reads
      // on a plate.
      n.el.classList.toggle('bare', !this.overPicture(n.el));
      if (!n.text) continue;
      n.fitKey = '';
      this.sizeText(n);
    }
    this.placed.length = 0;
    if (this.showed && this.unfitted.size > 0) {
      for (const n of [...this.unfitted]) {
        this.unfitted.delete(n);
        if (!n.el.isConnected) continue;
        n.fitKey = '';
        this.sizeText(n);
      }
    }
    this.showed = false;
    if (this.observer) {
      for (const w of f.widgets) {
        const n = this.nodes.get(w.id);
        if (n) this.observer.changed(n.el);
      }
      if (f.widgets.length > 0 || f.order) this.observer.done();
    }
  }

  // The text size setting changed: every text is sized again.
  resizeTexts(): void {
    for (const n of this.nodes.values()) {
      if (!n.text) continue;
      n.fitKey = '';
      this.sizeText(n);
    }
  }

  // Puts the elements in the drawing order and drops the widgets that are gone.
  private arrange(order: number[]): void {
    const seenFrame = ++this.frameNo;
    // Where the next child of each parent goes, to keep the child order.
    const cursor = new Map<HTMLElement, number>();
    for (let i = 0; i + 1 < order.length; i += 2) {
      const n = this.nodes.get(order[i]);
      if (!n) continue;
      n.seen = seenFrame;
      const p = order[i + 1];
      n.parent = p;
      const parentEl = p ? this.nodes.get(p)?.kids ?? this.root : this.root;
      const at = cursor.get(parentEl) ?? 0;
      if (parentEl.children[at] !== n.el) parentEl.insertBefore(n.el, parentEl.children[at] ?? null);
      cursor.set(parentEl, at + 1);
    }
    // Widgets not in the frame: gone, unless they sit below a hidden one (whose
    // children the frame leaves out).
    for (const [id, n] of this.nodes) {
      if (n.seen === seenFrame) continue;
      if (this.underHidden(n, seenFrame)) continue;
      n.el.remove();
      this.nodes.delete(id);
      const named = this.byName.get(n.el.dataset.name ?? '');
      if (named) named.splice(named.indexOf(id), 1);
    }
  }

  // The drawn widget of that name (itself and every widget above it shown): its id, element, and
  // whether it is a button that cannot be pressed now.
  find(name: string): { id: number; el: HTMLElement; disabled: boolean } | null {
    const id = this.idNamed(name);
    if (!id) return null;
    const n = this.nodes.get(id)!;
    return { id, el: n.el, disabled: n.disabled };
  }

  // Whether a widget of that name is drawn now (it and every widget above it shown), without
  // asking the page's layout: cheap enough for every frame.
  shownNamed(name: string): boolean {
    return this.elementNamed(name) !== null;
  }

  // The element of the drawn widget of that name, found as `shownNamed` finds it.
  elementNamed(name: string): HTMLElement | null {
    const id = this.idNamed(name);
    return id ? this.nodes.get(id)!.el : null;
  }

  // The id of the drawn widget of that name (0 when none is drawn).
  idNamed(name: string): number {
    for (const id of this.byName.get(name) ?? NONE) {
      let n = this.nodes.get(id);
      while (n?.shown && n.parent) n = this.nodes.get(n.parent);
      if (n?.shown && !n.parent) return id;
    }
    return 0;
  }

  // Whether the widget is a button that cannot be pressed now.
  disabled(id: number): boolean {
    return this.nodes.get(id)?.disabled ?? false;
  }

  // The element of a widget, by id (tests look widgets up by name through the frame).
  element(id: number): HTMLElement | null {
    return this.nodes.get(id)?.el ?? null;
  }

  private underHidden(n: Node, seenFrame: number): boolean {
    for (let p = this.nodes.get(n.parent); p; p = this.nodes.get(p.parent)) {
      if (p.seen === seenFrame) return !p.shown;
    }
    return false;
  }

  private create(w: WidgetEntry): Node {
    const el = document.createElement('div');
    el.className = 'w';
    el.dataset.name = w.n;
    el.dataset.id = String(w.id);
    const face = document.createElement('div');
    face.className = 'face';
    el.appendChild(face);
    const kids = document.createElement('div');
    kids.className = 'kids';
    el.appendChild(kids);
    return {
      el, face, text: null, kids, parent: w.p, seen: 0, shown: true, rect: '', transform: '', sprite: '', tint: '',
      fill: '', textKey: '', textStyle: '', fontSize: 0, fitKey: '', drawnSize: 0, disabled: false, shine: false, dissolves: -1, clip: false, scroll: '',
      bar: null,
    };
  }

  private apply(n: Node, w: WidgetEntry): void {
    const shown = w.on === 1;
    if (shown !== n.shown) {
      n.shown = shown;
      n.el.style.display = shown ? '' : 'none';
      if (shown) this.showed = true;
    }
    if (!shown) return;
    const r = w.r!;
    const rect = r.join(',');
    if (rect !== n.rect) {
      n.rect = rect;
      const s = n.el.style;
      s.left = `${r[0]}px`;
      s.bottom = `${r[1]}px`;
      s.width = `${r[2]}px`;
      s.height = `${r[3]}px`;
    }
    const pv = w.pv ?? [0.5, 0.5];
    const transform = w.sc || w.rot
      ? `${pv[0]}|${pv[1]}|${w.sc?.[0] ?? 1}|${w.sc?.[1] ?? 1}|${w.rot ?? 0}` : '';
    if (transform !== n.transform) {
      n.transform = transform;
      const s = n.el.style;
      if (transform) {
        s.transformOrigin = `${pv[0] * 100}% ${(1 - pv[1]) * 100}%`;
        s.transform = `scale(${w.sc?.[0] ?? 1}, ${w.sc?.[1] ?? 1}) rotate(${-(w.rot ?? 0)}deg)`;
      } else {
        s.transform = '';
      }
    }
    this.applyImage(n, w);
    this.applyLabel(n, w);
    const disabled = w.btn?.ia === 0;
    if (disabled !== n.disabled) {
      n.disabled = disabled;
      n.el.classList.toggle('disabled', disabled);
    }
    const button = w.btn ? String(w.btn.ia) : undefined;
    if (button !== n.el.dataset.button) {
      if (button === undefined) delete n.el.dataset.button;
      else n.el.dataset.button = button;
    }
    const clip = w.clip === 1;
    if (clip !== n.clip) {
      n.clip = clip;
      n.el.classList.toggle('clip', clip);
    }
    this.applyScroll(n, w);
    const shine = w.shine === 1;
    if (shine !== n.shine) {
      n.shine = shine;
      n.el.classList.toggle('shine', shine);
    }
    if (w.dis) {
      const [plays, seconds] = w.dis;
      if (n.dissolves >= 0 && plays > n.dissolves) dissolve(n.el, seconds);
      n.dissolves = plays;
    }
  }

  // A list that holds more than it shows: a thin bar at its right edge says how much and where,
  // and its content fades out at an edge with more beyond it.
  private applyScroll(n: Node, w: WidgetEntry): void {
    const view = w.r![3];
    const [offset, content] = w.scr ?? [0, 0];
    const more = content - view > 0.5;
    const key = more ? `${offset}|${content}|${view}` : '';
    if (key === n.scroll) return;
    n.scroll = key;
    n.el.classList.toggle('more-above', more && offset > 0.5);
    n.el.classList.toggle('more-below', more && offset < content - view - 0.5);
    if (!more) {
      n.bar?.remove();
      n.bar = null;
      return;
    }
    if (!n.bar) {
      n.bar = document.createElement('div');
      n.bar.className = 'scrollbar';
      n.el.appendChild(n.bar);
    }
    n.bar.style.height = `${(view / content) * 100}%`;
    n.bar.style.top = `${(offset / content) * 100}%`;
  }

  private applyImage(n: Node, w: WidgetEntry): void {
    const img = w.img;
    const sprite = img ? img.sp : '';
    const tint = img ? img.c : '';
    if (sprite !== n.sprite || tint !== n.tint) {
      n.sprite = sprite;
      n.tint = tint;
      const face = n.face;
      const s = face.style;
      n.el.dataset.sprite = sprite;
      n.el.dataset.tint = tint;
      s.cssText = '';
      delete face.dataset.card;
      n.fill = '?';  // the fill is set again below
      if (!img) {
        face.className = 'face';
      } else {
        const look = spriteLook(sprite);
        face.className = `face ${look.className}`;
        n.el.classList.toggle('icon-face', look.kind === 'icon');
        if (look.kind === 'icon') this.placed.push(n);
        const rgb = (READABLE_TINT[tint] ?? tint).slice(0, 7);
        const alpha = parseInt(tint.slice(7, 9), 16) / 255;
        s.opacity = alpha >= 0.999 ? '' : String(alpha);
        if (look.kind === 'icon') {
          s.setProperty('-webkit-mask-image', look.mask!);
          s.setProperty('mask-image', look.mask!);
          s.backgroundColor = rgb === '#ffffff' ? look.iconColor! : rgb;
        } else if (look.kind === 'styled') {
          // Gradients carry the look; a tint other than white colours them.
          if (rgb !== '#ffffff') s.backgroundColor = rgb;
        } else {
          s.backgroundColor = rgb;
        }
        if (look.className === 'sp-card') {
          const index = Number(sprite.slice(5)) || 0;
          s.setProperty('--hue', String((index * 47) % 360));
          s.setProperty('--icon', cardIcon(index));
          face.dataset.card = String(index + 1);
        }
      }
    }
    const fill = img?.fl ? String(Math.max(0, Math.min(1, img.f))) : '';
    if (fill !== n.fill) {
      n.fill = fill;
      n.face.style.clipPath = fill ? `inset(0 ${(1 - Number(fill)) * 100}% 0 0)` : '';
    }
  }

  private applyLabel(n: Node, w: WidgetEntry): void {
    const lbl = w.lbl;
    if (!lbl) {
      if (n.text) {
        n.text.remove();
        n.text = null;
        n.textKey = '';
        n.textStyle = '';
      }
      return;
    }
    if (!n.text) {
      n.text = document.createElement('div');
      n.text.className = 'txt';
      n.el.insertBefore(n.text, n.kids);
    }
    const style = `${lbl.fs}|${lbl.al}`;
    let resize = false;
    if (style !== n.textStyle) {
      n.textStyle = style;
      n.fontSize = lbl.fs;
      resize = true;
      n.text.style.justifyContent = lbl.al === 'l' ? 'flex-start' : lbl.al === 'r' ? 'flex-end' : 'center';
      n.text.style.textAlign = lbl.al === 'l' ? 'left' : lbl.al === 'r' ? 'right' : 'center';
    }
    const key = spansKey(lbl.sp);
    if (key !== n.textKey) {
      const first = n.textKey === '';
      n.textKey = key;
      fillSpans(n.text, lbl.sp);
      if (first) this.placed.push(n);
      resize = true;
      this.observer?.text(n.el, n.text.textContent ?? '', first);
    }
    if (resize) this.sizeText(n);
  }

  // Whether a picture of the tree lies under the element (a panel, a bar, a button).
  private overPicture(el: HTMLElement): boolean {
    for (let p = el.parentElement; p && p !== this.root; p = p.parentElement) {
      if (p.dataset.sprite) return true;
    }
    return false;
  }

  // The core's size times the player's text size; a larger text shrinks back as far as it
  // must to stay inside its widget, never below the core's own size.
  private sizeText(n: Node): void {
    const t = n.text!;
    const scale = textScale();
    const base = n.fontSize;
    const draw = (size: number) => {
      if (size === n.drawnSize) return;
      n.drawnSize = size;
      t.style.fontSize = `${size}px`;
    };
    if (scale <= 1) {
      draw(base);
      n.fitKey = '';
      return;
    }
    const key = `${base}|${scale}|${(t.textContent ?? '').length}|${n.rect}`;
    if (key === n.fitKey) return;
    n.fitKey = key;
    const runs = t.firstElementChild as HTMLElement | null;
    // The glyphs' own box (taller than the lines for the Chinese faces) against the widget's.
    const range = document.createRange();
    let size = base * scale;
    for (let i = 0; i < 10; i++) {
      draw(size);
      if (!runs || size <= base) break;
      range.selectNodeContents(runs);
      const g = range.getBoundingClientRect();
      const box = t.getBoundingClientRect();
      if (box.height === 0) {
        // Not drawn now (a hidden screen): measured once it shows.
        this.unfitted.add(n);
        n.fitKey = '';
        break;
      }
      if (g.width <= box.width + 0.5 && g.height <= box.height + 0.5) break;
      size = Math.max(base, size * 0.9);
    }
  }
}

function spansKey(spans: Span[]): string {
  let k = '';
  for (const s of spans) k += `${s[0]}\u0001${s[1]}\u0002`;
  return k;
}

// The core's pure green under white text (a reached milestone) reads as a deeper green.
const READABLE_TINT: Record<string, string> = { '#00ff00ff': '#1a7a32ff' };

// The core's pure red reads too dark on the game's blue panels: the same red, lighter.
const READABLE: Record<string, string> = { '#ff0000ff': '#ff6b6bff' };
const readableColor = (color: string) => READABLE[color] ?? color;

// Coloured runs as spans; the text's own line breaks are kept.
export function fillSpans(el: HTMLElement, spans: Span[]): void {
  el.textContent = '';
  const inner = document.createElement('span');
  inner.className = 'runs';
  for (const [text, color] of spans) {
    const s = document.createElement('span');
    s.textContent = text;
    s.style.color = readableColor(color);
    inner.appendChild(s);
  }
  el.appendChild(inner);
}

// The dissolve reveal: the widget burns in from the middle out.
function dissolve(el: HTMLElement, seconds: number): void {
  // With motion turned down: a short fade.
  if (calm()) {
    el.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 200 });
    return;
  }
  el.animate(
    [
      { opacity: 0, filter: 'blur(10px) brightness(2.5)', clipPath: 'circle(0% at 50% 50%)' },
      { opacity: 1, filter: 'blur(3px) brightness(1.6)', clipPath: 'circle(45% at 50% 50%)', offset: 0.6 },
      { opacity: 1, filter: 'blur(0) brightness(1)', clipPath: 'circle(100% at 50% 50%)' },
    ],
    { duration: Math.max(0.1, seconds) * 1000, easing: 'ease-out' },
  );
}
