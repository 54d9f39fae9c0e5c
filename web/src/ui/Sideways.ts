// A phone held sideways. The game is drawn for a phone held upright: sideways, a phone's short
// window would shrink every widget to a few pixels. So on a touch screen whose window is wider
// than tall and short, the page stops the game (a run in progress goes under its pause screen,
// and the core is not stepped meanwhile) and asks for the phone upright, as portrait games do.
// A desktop window keeps its layout at every shape: a mouse can reach a small column.
import { ownPointer } from './ownPointer';

// Shorter than this (CSS pixels) and wider than tall: a phone on its side, not a tablet.
const SHORT = 540;

// Whether the screen is a touch screen first of all (a phone or a tablet, not a laptop's
// occasional touch panel).
export function touchFirst(): boolean {
  if (typeof matchMedia !== 'function') return false;
  return matchMedia('(pointer: coarse)').matches ||
    (navigator.maxTouchPoints > 0 && !matchMedia('(any-pointer: fine)').matches);
}

export function sideways(width: number, height: number, touch: boolean): boolean {
  return touch && width > height && height < SHORT;
}

// The word that asks for the phone upright, over the whole page while it is sideways.
export class SidewaysPrompt {
  private readonly el: HTMLDivElement;
  private on = false;

  constructor(parent: HTMLElement) {
    this.el = document.createElement('div');
    this.el.className = 'sideways';
    this.el.setAttribute('role', 'alertdialog');
    this.el.setAttribute('aria-modal', 'true');
    this.el.setAttribute('aria-labelledby', 'sideways-title');
    this.el.innerHTML = `
      <div class="sideways-phone" aria-hidden="true"></div>
      <div class="sideways-title" id="sideways-title">请把手机竖过来</div>
      <div class="sideways-hint">雷霆要塞要竖着守，战斗已为你暂停</div>`;
    // The game below takes no touch while the prompt stands.
    ownPointer(this.el);
    parent.appendChild(this.el);
  }

  get shown(): boolean {
    return this.on;
  }

  show(on: boolean): void {
    if (on === this.on) return;
    this.on = on;
    this.el.classList.toggle('on', on);
  }
}
