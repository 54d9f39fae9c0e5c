// The whole game by keyboard. Tab and Shift+Tab go through the controls in the order they stand
// on the screen (row by row, a list's items together), inside the open dialog while one is up;
// Enter and Space press the focused control as a finger would (held down, a hold-to-buy button
// keeps buying until the key comes up); the arrow keys move within a tab bar and an item grid;
// Esc presses the close button of the dialog on top. A focused item scrolled out of its list's
// view is scrolled into it. What a press does is the core's business.
import type { Core } from '../core';
import type { Access } from './Access';
import { accessOf } from './Roles';

const PRESS_KEYS = new Set(['Enter', ' ', 'Spacebar']);

export class Keyboard {
  private held: { el: HTMLElement; key: string } | null = null;

  // `game`: the game area (the widgets and the page's own controls over it); `refresh` presents
  // the frame the core has after a press.
  constructor(private readonly game: HTMLElement, private readonly widgets: HTMLElement, private readonly core: Core,
    private readonly access: Access, private readonly refresh: () => void,
    private readonly toCanvas: (x: number, y: number) => { x: number; y: number },
    private readonly refused: (el: HTMLElement) => void, private readonly blocked: () => boolean) {
    // Before the page's shortcut keys (Desktop.ts): a key on a focused control is that control's.
    window.addEventListener('keydown', (e) => this.down(e), true);
    window.addEventListener('keyup', (e) => this.up(e), true);
    game.addEventListener('focusin', (e) => this.focused(e.target as HTMLElement));
    game.addEventListener('focusout', (e) => {
      if (this.held && e.target === this.held.el) this.release(false);
    });
  }

  private down(e: KeyboardEvent): void {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.key === 'Tab') {
      if (this.blocked()) return;
      if (this.tab(e.shiftKey)) e.preventDefault();
      return;
    }
    const el = this.focusedControl();
    if (PRESS_KEYS.has(e.key)) {
      if (!el) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat && !this.held) this.press(el, e.key);
      return;
    }
    if (e.key === 'Escape') {
      const dialog = this.access.topDialog();
      if (!dialog || this.blocked()) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (e.repeat) return;
      const closer = dialog.dataset.closer;
      const button = closer ? dialog.querySelector<HTMLElement>(`.w[data-name="${closer}"]`) : null;
      if (button) this.click(button);
      return;
    }
    const step = ARROWS[e.key];
    if (step && el && this.arrow(el, step)) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }

  private up(e: KeyboardEvent): void {
    if (this.held && e.key === this.held.key) {
      e.preventDefault();
      e.stopImmediatePropagation();
      this.release(true);
    }
  }

  // The focused widget, when it is a control of the game's.
  private focusedControl(): HTMLElement | null {
    const a = document.activeElement as HTMLElement | null;
    if (!a || !this.widgets.contains(a) || !a.classList.contains('w') || a.dataset.button === undefined) return null;
    return a;
  }

  private press(el: HTMLElement, key: string): void {
    if (el.dataset.button === '0') {
      this.refused(el);
      const why = accessOf(el).name;
      if (why) this.access.say(why);
      return;
    }
    if (this.core.widgetPointer(0, Number(el.dataset.id))) {
      this.held = { el, key };
      el.classList.add('pressed');
      this.refresh();
    }
  }

  private release(pressed: boolean): void {
    const h = this.held;
    this.held = null;
    if (!h) return;
    h.el.classList.remove('pressed');
    this.core.widgetPointer(pressed ? 1 : 2, Number(h.el.dataset.id));
    this.refresh();
  }

  private click(el: HTMLElement): void {
    if (this.core.widgetPointer(3, Number(el.dataset.id))) this.refresh();
  }

  // Every control a key can reach now, in the order they stand on the screen.
  order(): HTMLElement[] {
    const scope: HTMLElement = this.access.topDialog() ?? this.game;
    const all = Array.from(scope.querySelectorAll<HTMLElement>('[tabindex="0"], button:not([tabindex="-1"])'))
      .filter((el) => !el.closest('[inert]') && el.getClientRects().length > 0 && !(el as HTMLButtonElement).disabled);
    // A list's items stand together, where the list stands, in their own order.
    type Unit = { at: DOMRect; els: HTMLElement[] };
    const units = new Map<HTMLElement | null, Unit>();
    const loose: Unit[] = [];
    for (const el of all) {
      const list = el.parentElement?.closest<HTMLElement>('.w.clip') ?? null;
      if (!list) {
        loose.push({ at: el.getBoundingClientRect(), els: [el] });
        continue;
      }
      let u = units.get(list);
      if (!u) {
        u = { at: list.getBoundingClientRect(), els: [] };
        units.set(list, u);
        loose.push(u);
      }
      u.els.push(el);
    }
    for (const u of units.values()) u.els = byRows(u.els.map((el) => ({ at: el.getBoundingClientRect(), els: [el] })));
    return byRows(loose);
  }

  private tab(back: boolean): boolean {
    const order = this.order();
    if (order.length === 0) return false;
    const at = order.indexOf(document.activeElement as HTMLElement);
    const inDialog = this.access.topDialog() !== null;
    let next = at < 0 ? (back ? order.length - 1 : 0) : at + (back ? -1 : 1);
    if (next < 0 || next >= order.length) {
      // Inside a dialog focus goes round; outside it leaves the game for the browser's own.
      if (!inDialog) return false;
      next = (next + order.length) % order.length;
    }
    order[next].focus();
    return true;
  }

  // An arrow key within a tab bar (the home tabs, or a row of toggled tabs side by side) or a
  // list's grid: the nearest control that way.
  private arrow(el: HTMLElement, step: { x: number; y: number }): boolean {
    const bar = el.closest<HTMLElement>('[role="tablist"]');
    const list = bar ? null : el.parentElement?.closest<HTMLElement>('.w.clip');
    let others: HTMLElement[];
    if (bar || list) {
      others = Array.from((bar ?? list)!.querySelectorAll<HTMLElement>('[tabindex="0"]'));
    } else if (el.hasAttribute('aria-pressed')) {
      others = Array.from(el.parentElement?.children ?? []).filter(
        (o): o is HTMLElement => o instanceof HTMLElement && o.hasAttribute('aria-pressed'));
    } else {
      return false;
    }
    const here = centre(el.getBoundingClientRect());
    let best: HTMLElement | null = null;
    let bestD = Infinity;
    for (const o of others) {
      if (o === el || o.getClientRects().length === 0) continue;
      const c = centre(o.getBoundingClientRect());
      const dx = c.x - here.x;
      const dy = c.y - here.y;
      const along = dx * step.x + dy * step.y;
      if (along <= 1) continue;
      const across = Math.abs(dx * step.y) + Math.abs(dy * step.x);
      const d = along + across * 2;
      if (d < bestD) {
        bestD = d;
        best = o;
      }
    }
    best?.focus();
    return best !== null || !!bar;
  }

  // A focused item of a list that lies (partly) outside the list's view is scrolled into it.
  private focused(el: HTMLElement): void {
    const list = el.parentElement?.closest<HTMLElement>('.w.clip');
    if (!list || !list.dataset.id) return;
    const r = el.getBoundingClientRect();
    const v = list.getBoundingClientRect();
    const below = r.bottom - v.bottom;
    const above = v.top - r.top;
    const by = below > 0 ? below : above > 0 ? -above : 0;
    if (by === 0) return;
    const perPixel = list.offsetHeight > 0 ? v.height / list.offsetHeight : 1;
    const p = this.toCanvas(v.left + v.width / 2, v.top + v.height / 2);
    if (this.core.wheel(p.x, p.y, by / perPixel + Math.sign(by) * 12)) this.refresh();
  }
}

const ARROWS: Record<string, { x: number; y: number }> = {
  ArrowLeft: { x: -1, y: 0 },
  ArrowRight: { x: 1, y: 0 },
  ArrowUp: { x: 0, y: -1 },
  ArrowDown: { x: 0, y: 1 },
};

const centre = (r: DOMRect) => ({ x: r.left + r.width / 2, y: r.top + r.height / 2 });

// Row by row from the top (a row: what overlaps the first one's middle height), left to right.
function byRows(units: { at: DOMRect; els: HTMLElement[] }[]): HTMLElement[] {
  const rest = units.slice().sort((a, b) => a.at.top - b.at.top);
  const out: HTMLElement[] = [];
  while (rest.length) {
    const first = rest[0];
    const mid = first.at.top + first.at.height / 2;
    const row = rest.filter((u) => u.at.top <= mid);
    row.sort((a, b) => a.at.left - b.at.left);
    for (const u of row) out.push(...u.els);
    for (const u of row) rest.splice(rest.indexOf(u), 1);
  }
  return out;
}
