// A mouse and a keyboard, as first-class as a finger. The control under the
// mouse lights up and turns the cursor into a hand; the one held down looks
// pressed. Keys press the game's own buttons, and only where a tap on that
// button would land (a panel over it blocks the key as it blocks the finger):
// Space the pause button (the pause screen's resume button while it shows), 1–4
// the speed buttons until that speed step is reached, Esc the settings button
// (or the open panel's close button, or the pause screen's resume). What a
// button does is the core's business, as for a tap. Keys on a focused control
// (Enter, Space, the arrows) and Tab are the keyboard's own (Keyboard.ts).
import type { Core } from '../core';
import { DRAG_SLOP } from '../input';
import type { Widgets } from './Widgets';

// Esc: whichever of these a tap would reach first (an open panel's close button before the gear).
const SETTINGS_KEYS = ['btnCloseSettings', 'btnCloseSettingsHome', 'btnOpenSettings', 'btnOpenSettingsHome'];
// Space: the pause button, or the pause screen's resume button over it.
const PAUSE_KEYS = ['btnResume', 'btnPause'];
const SPEED_STEPS = 4;

export class Desktop {
  private mouse: { x: number; y: number } | null = null;  // page pixels, while a mouse is over the game
  private hovered = 0;
  private pressed = 0;
  private downAt: { x: number; y: number } | null = null;  // canvas pixels, where the press began
  private speed = 0;  // the game speed of the last frame read

  // `covered`: something of the page's own lies over the whole game (the advertisement, the
  // other-tab cover), so keys reach nothing, as a finger would not.
  // `toCanvas`: a page point in the core's canvas pixels (origin bottom left).
  constructor(private readonly area: HTMLElement, private readonly core: Core, private readonly widgets: Widgets,
    private readonly toCanvas: (x: number, y: number) => { x: number; y: number },
    private readonly refresh: () => number, private readonly covered: () => boolean) {
    area.addEventListener('pointermove', (e) => {
      // A press that has moved up or down past the core's slop drags a list: no button is pressed.
      if (this.pressed && this.downAt && Math.abs(this.toCanvas(e.clientX, e.clientY).y - this.downAt.y) > DRAG_SLOP) {
        this.press(0);
      }
      if (e.pointerType !== 'mouse') return;
      this.mouse = { x: e.clientX, y: e.clientY };
      this.hover();
    });
    area.addEventListener('pointerleave', () => {
      this.mouse = null;
      this.hover();
    });
    area.addEventListener('pointerdown', (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      this.downAt = this.toCanvas(e.clientX, e.clientY);
      this.press(this.controlAt(e.clientX, e.clientY));
    });
    for (const end of ['pointerup', 'pointercancel'] as const) area.addEventListener(end, () => this.press(0));
    window.addEventListener('keydown', (e) => this.key(e));
  }

  // Each drawn frame: the controls move and change under a still mouse.
  update(speed: number): void {
    this.speed = speed;
    if (this.mouse) this.hover();
  }

  // The snapshot id of the control a tap at a page point would press (0: none).
  private controlAt(x: number, y: number): number {
    const p = this.toCanvas(x, y);
    return this.core.controlAt(p.x, p.y);
  }

  private hover(): void {
    const under = this.mouse ? this.controlAt(this.mouse.x, this.mouse.y) : 0;
    // A button that cannot be pressed now neither lights up nor shows the hand.
    const id = under !== 0 && !this.widgets.disabled(under) ? under : 0;
    this.area.classList.toggle('over-control', id !== 0);
    if (id === this.hovered) return;
    this.mark(this.hovered, 'hover', false);
    this.hovered = id;
    this.mark(id, 'hover', true);
  }

  private press(id: number): void {
    if (id === this.pressed) return;
    this.mark(this.pressed, 'pressed', false);
    this.pressed = id;
    this.mark(id, 'pressed', true);
  }

  private mark(id: number, state: string, on: boolean): void {
    if (id) this.widgets.element(id)?.classList.toggle(state, on);
  }

  private key(e: KeyboardEvent): void {
    if (e.ctrlKey || e.altKey || e.metaKey || this.covered()) return;
    const t = e.target as HTMLElement | null;
    if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT|BUTTON)$/.test(t.tagName))) return;
    let done = false;
    if (e.code === 'Space' || e.key === ' ') {
      if (!e.repeat) done = PAUSE_KEYS.some((name) => this.pressNamed(name));
    } else if (e.key === 'Escape') {
      if (!e.repeat) done = [...SETTINGS_KEYS, 'btnResume'].some((name) => this.pressNamed(name));
    } else if (/^[1-9]$/.test(e.key) && Number(e.key) <= SPEED_STEPS) {
      done = this.speedStep(Number(e.key) - 1);
    } else {
      return;
    }
    if (done) e.preventDefault();
  }

  // Presses the shown widget of that name if a tap at its drawn centre would press it.
  private pressNamed(name: string): boolean {
    const w = this.widgets.find(name);
    if (!w || w.disabled) return false;
    const r = w.el.getBoundingClientRect();
    if (this.controlAt(r.left + r.width / 2, r.top + r.height / 2) !== w.id) return false;
    const pressed = this.core.widgetPointer(3, w.id);
    this.speed = this.refresh();
    return pressed;
  }

  // The speed buttons step one at a time: down to the first step (as far as the down button
  // goes), then up `step` times.
  private speedStep(step: number): boolean {
    if (!this.widgets.find('btnTimeUp')) return false;
    for (let i = 0; i < SPEED_STEPS; i++) {
      const before = this.speed;
      if (!this.pressNamed('btnTimeDown') || this.speed === before) break;
    }
    for (let i = 0; i < step; i++) {
      if (!this.pressNamed('btnTimeUp')) return false;
    }
    return true;
  }
}
