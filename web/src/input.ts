// Touch and mouse on the game area, forwarded to the core in reference pixels
// (origin bottom left). The core decides what a press hits: a widget (buttons,
// the hold-to-repeat buttons, the long press on cards) or the 3D view (a tap on
// a kit or a mine, a drag that turns the camera, a drag in a list that scrolls
// it). A sideways drag and the wheel or a pinch feed the orbit camera's axes;
// the wheel over a list scrolls the list, over any other widget it stays the widget's.
import { PointerKind, type Core } from './core';
import type { Shape } from './ui/ScreenShape';

// The core's drag slop (WidgetInput::kDragSlop), in reference pixels: a press that moves up or
// down further than this in a list drags the list.
export const DRAG_SLOP = 30;

export class Input {
  private primary: number | null = null;
  private onWorld = false;
  private lastX = 0;
  // How far up or down the press has gone from where it went down (reference pixels): past the
  // core's slop a press in a list is a scroll, not a tap.
  private downY = 0;
  private travel = 0;
  private readonly touches = new Map<number, { x: number; y: number }>();
  private pinch = 0;

  // `area` takes the pointer (the whole game area); `canvas` is the widgets' canvas the core's
  // points are measured in.
  constructor(private readonly area: HTMLElement, private readonly canvas: HTMLElement, private readonly core: Core,
    private readonly shape: () => Shape,
    private readonly assist: (x: number, y: number) => { x: number; y: number } | null = () => null,
    private readonly widgetPress: (x: number, y: number, released: boolean, dragged?: boolean) => void = () => undefined) {
    area.addEventListener('pointerdown', (e) => this.down(e));
    area.addEventListener('pointermove', (e) => this.move(e));
    area.addEventListener('pointerup', (e) => this.up(e, PointerKind.Up));
    area.addEventListener('pointercancel', (e) => this.up(e, PointerKind.Cancel));
    area.addEventListener('wheel', (e) => this.wheel(e), { passive: false });
    area.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  // A press near a drawn kit or mine goes to it (see the page's tap assist); the release with it.
  private snapped: { x: number; y: number } | null = null;

  private toRef(e: { clientX: number; clientY: number }): { x: number; y: number } {
    const r = this.canvas.getBoundingClientRect();
    const s = this.shape();
    return {
      x: (e.clientX - r.left) / s.scale,
      y: s.canvasH - (e.clientY - r.top) / s.scale,
    };
  }

  private down(e: PointerEvent): void {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    const p = this.toRef(e);
    this.touches.set(e.pointerId, p);
    if (this.primary !== null) {
      // A second finger: a pinch on the view zooms the camera.
      if (this.touches.size === 2) this.pinch = this.spread();
      return;
    }
    this.primary = e.pointerId;
    this.area.setPointerCapture?.(e.pointerId);
    this.lastX = p.x;
    this.downY = p.y;
    this.travel = 0;
    const near = this.assist(e.clientX, e.clientY);
    this.snapped = near ? this.toRef({ clientX: near.x, clientY: near.y }) : null;
    const at = this.snapped ?? p;
    this.onWorld = !this.core.pointer(PointerKind.Down, at.x, at.y);
    // (A control that cannot be used lets the press through to the world: it still answers.)
    this.widgetPress(e.clientX, e.clientY, false);
    e.preventDefault();
  }

  private move(e: PointerEvent): void {
    if (!this.touches.has(e.pointerId)) return;
    const p = this.toRef(e);
    this.touches.set(e.pointerId, p);
    if (this.touches.size === 2 && this.onWorld) {
      const spread = this.spread();
      if (this.pinch > 0) this.core.scroll(((spread - this.pinch) / 400) * 0.5);
      this.pinch = spread;
      return;
    }
    if (e.pointerId !== this.primary) return;
    this.travel = Math.max(this.travel, Math.abs(p.y - this.downY));
    if (this.snapped && Math.hypot(p.x - this.lastX, 0) < 30) return;  // still the tap on the pickup
    this.snapped = null;
    this.core.pointer(PointerKind.Move, p.x, p.y);
    if (this.onWorld) {
      this.core.drag(p.x - this.lastX);
      this.lastX = p.x;
    }
  }

  private up(e: PointerEvent, kind: PointerKind): void {
    this.touches.delete(e.pointerId);
    if (this.touches.size < 2) this.pinch = 0;
    if (e.pointerId !== this.primary) return;
    const p = this.snapped ?? this.toRef(e);
    this.core.pointer(kind, p.x, p.y);
    if (kind === PointerKind.Up) this.widgetPress(e.clientX, e.clientY, true, this.travel > DRAG_SLOP);
    this.snapped = null;
    this.primary = null;
    this.onWorld = false;
  }

  // The wheel over the battle feeds the scroll axis (between drags the camera turns with it, see
  // WheelOrbit); over a widget it is the widget's, a list's scrolling say, and the page's own.
  private wheel(e: WheelEvent): void {
    const p = this.toRef(e);
    // Over a list the wheel is the list's: its content moves as far as the page would scroll.
    const pixels = e.deltaMode === 1 ? e.deltaY * 40 : e.deltaMode === 2 ? e.deltaY * 800 : e.deltaY;
    if (this.core.wheel(p.x, p.y, pixels / this.shape().scale)) {
      e.preventDefault();
      return;
    }
    // Over any other widget the wheel is the widget's and the page's own. Over the battle it feeds
    // the scroll axis (between drags the camera turns with it, see WheelOrbit).
    if (this.core.widgetAt(p.x, p.y) !== 0) return;
    e.preventDefault();
    const lines = e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY / 100;
    // One notch of the wheel is a tenth on the scroll axis, rolling away positive.
    this.core.scroll(-lines * 0.1);
  }


  private spread(): number {
    const [a, b] = [...this.touches.values()];
    return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : 0;
  }
}
