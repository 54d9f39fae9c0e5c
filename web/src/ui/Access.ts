// The widget tree as a keyboard and a screen reader meet it: every control a focusable button
// (or tab) with its name and state (Roles.ts says which), the topmost open popup a modal dialog
// with the game behind it inert, focus taken into a dialog and given back when it closes, and
// what a run brings (the wave, a purchase, the revive countdown, the game over) said in a polite
// live region.
import { accessOf, isControl, isDialog, textsOf } from './Roles';
import type { WidgetObserver } from './Widgets';

// Texts worth saying when they change, by widget name; the last-chance countdown by its name
// inside its dialog.
const SAY_ON_CHANGE: Record<string, (text: string) => string> = {
  txtWaveCount: (t) => t,
  countdown: (t) => `还剩 ${t} 秒`,
};
// Notices worth saying when they show (the wave's own notice says what its counter says).
const SAY_ON_SHOW = new Set(['bossComing', 'bossDefeated', 'newMapUnlockedPopup', 'adNotLoadedpopup']);
const SAY_DIALOG: Record<string, string> = { panelGameover: '游戏结束', panelLastChance: '最后机会' };

export class Access implements WidgetObserver {
  private readonly dirty = new Set<HTMLElement>();
  private readonly dialogs = new Set<HTMLElement>();
  private readonly notices = new Map<HTMLElement, boolean>();
  private modal: HTMLElement | null = null;
  private inert: HTMLElement[] = [];
  private returnTo: HTMLElement | null = null;
  private readonly live: HTMLElement;
  // Something of the page's own over the whole game (the advertisement): the widgets are inert.
  private covered = false;

  constructor(private readonly root: HTMLElement, private readonly onDialog: (dialog: HTMLElement) => void = () => undefined) {
    this.live = document.createElement('div');
    this.live.className = 'sr-only';
    this.live.setAttribute('role', 'status');
    this.live.setAttribute('aria-live', 'polite');
    document.body.appendChild(this.live);
  }

  changed(el: HTMLElement): void {
    // The widget, every control or dialog above it (whose name may be its text), and in an
    // item's row the row's buttons (named by the row's texts).
    for (let e: HTMLElement | null = el; e && e !== this.root; e = e.parentElement) {
      if (e.classList.contains('w')) this.dirty.add(e);
    }
    const row = el.parentElement?.parentElement;
    if (row && /^item\d+$/.test(row.dataset.name ?? '')) {
      for (const b of row.querySelectorAll<HTMLElement>('.w[data-button]')) this.dirty.add(b);
    }
    const name = el.dataset.name ?? '';
    if (SAY_ON_SHOW.has(name)) {
      const on = el.style.display !== 'none';
      if (on && !this.notices.get(el)) this.say(textsOf(el).join(' '));
      this.notices.set(el, on);
    }
  }

  text(el: HTMLElement, text: string, first: boolean): void {
    const name = el.dataset.name ?? '';
    const say = SAY_ON_CHANGE[name];
    if (say && !first && text.trim() && this.visible(el)) this.say(say(text.trim()));
    // A purchase: the item's value changes in its row.
    const row = el.parentElement?.parentElement;
    if (name === 'value' && !first && row && /^item\d+$/.test(row.dataset.name ?? '') && this.visible(el)) {
      this.say(textsOf(row).slice(0, 2).join(' '));
    }
  }

  done(): void {
    for (const el of this.dirty) this.apply(el);
    this.dirty.clear();
    this.settleModal();
  }

  // Says a line in the live region (a screen reader reads it when it is free).
  say(text: string): void {
    if (!text) return;
    const line = document.createElement('p');
    line.textContent = text;
    this.live.appendChild(line);
    while (this.live.childElementCount > 12) this.live.firstElementChild!.remove();
  }

  // The page's own cover (the advertisement) is over the game, or gone again.
  setCovered(on: boolean): void {
    if (on === this.covered) return;
    this.covered = on;
    this.settleModal(true);
  }

  // The open dialog on top (null when none): keys stay inside it.
  topDialog(): HTMLElement | null {
    return this.modal;
  }

  private visible(el: HTMLElement): boolean {
    for (let e: HTMLElement | null = el; e && e !== this.root; e = e.parentElement) {
      if (e.style.display === 'none') return false;
    }
    return true;
  }

  private apply(el: HTMLElement): void {
    if (!el.isConnected) {
      this.dialogs.delete(el);
      return;
    }
    const a = accessOf(el);
    setAttr(el, 'role', a.role);
    if (a.role === 'button' || a.role === 'tab') {
      setAttr(el, 'tabindex', '0');
      setAttr(el, 'aria-label', a.name || textsOf(el).join(' ') || null);
      setAttr(el, 'aria-pressed', a.pressed === undefined ? null : String(a.pressed));
      setAttr(el, 'aria-selected', a.selected === undefined ? null : String(a.selected));
      setAttr(el, 'aria-disabled', a.disabled ? 'true' : null);
    } else if (a.role === 'dialog') {
      this.dialogs.add(el);
      setAttr(el, 'tabindex', '-1');
      setAttr(el, 'aria-modal', 'true');
      setAttr(el, 'aria-label', a.name);
      el.dataset.closer = a.closer ?? '';
    } else {
      setAttr(el, 'aria-label', a.role === 'group' ? a.name : null);
      if (!isControl(el)) setAttr(el, 'tabindex', null);
    }
  }

  // The last shown dialog in drawing order is on top; everything beside the path down to it is
  // inert, and focus goes into it (and back where it was once it closes).
  private settleModal(force = false): void {
    let top: HTMLElement | null = null;
    for (const d of this.dialogs) {
      if (!d.isConnected || !isDialog(d)) {
        this.dialogs.delete(d);
        continue;
      }
      if (!this.visible(d)) continue;
      if (!top || (top.compareDocumentPosition(d) & Node.DOCUMENT_POSITION_FOLLOWING)) top = d;
    }
    if (top === this.modal && !force) return;
    const was = this.modal;
    this.modal = top;
    for (const e of this.inert) e.inert = false;
    this.inert = [];
    if (this.covered) {
      this.root.inert = true;
      this.inert.push(this.root);
      return;
    }
    if (top) {
      for (let e: HTMLElement = top; e !== this.root && e.parentElement; e = e.parentElement) {
        for (const sib of e.parentElement.children) {
          if (sib !== e && sib instanceof HTMLElement && !sib.inert) {
            sib.inert = true;
            this.inert.push(sib);
          }
        }
      }
    }
    if (top && top !== was) {
      const active = document.activeElement as HTMLElement | null;
      if (!was && active && active !== document.body && !top.contains(active)) this.returnTo = active;
      const name = top.dataset.name ?? '';
      if (SAY_DIALOG[name]) this.say(SAY_DIALOG[name]);
      this.onDialog(top);
      const first = top.querySelector<HTMLElement>('[tabindex="0"]:not([aria-disabled="true"])') ?? top;
      first.focus({ preventScroll: true });
    } else if (!top && was) {
      const back = this.returnTo;
      this.returnTo = null;
      if (back && back.isConnected && this.visible(back) && !back.closest('[inert]')) back.focus({ preventScroll: true });
    }
  }
}

function setAttr(el: HTMLElement, name: string, value: string | null): void {
  if (value === null) {
    if (el.hasAttribute(name)) el.removeAttribute(name);
  } else if (el.getAttribute(name) !== value) {
    el.setAttribute(name, value);
  }
}
