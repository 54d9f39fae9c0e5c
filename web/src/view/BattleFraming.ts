// Where the battle camera's picture is framed on the window, so that the ring the
// enemies walk in from stays in view and clear of the widgets over the battle on
// every window shape: the top bars, the speed and pause column down the right and
// the upgrade panel at the foot. The camera itself (its place, turn and field of
// view) stays the game's; only the picture moves off the window's middle and, on a
// narrow window, shrinks a little, so a finger, the core's rays and the drawing
// all agree on what is where. The picture keeps the window's shape, so the field
// the core draws with is the same as without framing.
import type { WidgetEntry } from '../snapshot';
import type { Shape } from '../ui/ScreenShape';

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

// The battle as its camera sees it: looking down at 45 degrees on the tower from 172.5 units
// (the scene's camera offset), with the spawn ring 30 units round the tower, and half a unit
// more for the feet of what stands on it. The run's field of view is 34 degrees before any range
// upgrade widens it.
const PITCH = (45 * Math.PI) / 180;
const RING_REACH = 30.5 / 172.5;
const RUN_FIELD = 34;
const REFERENCE_ASPECT = 1080 / 1920;

// The in-run widgets over the battle, in canvas pixels from the canvas's top (their layout in
// content/WidgetContent.cpp): the top bar, the wave and health bars in the middle, the speed and
// pause column down the right edge, the upgrade panel (31% of the canvas) with its handle.
const TOP_BAR = 150;
const BARS = { bottom: 346, halfWidth: 350 };
const COLUMN = { top: 360, bottom: 1040, fromRight: 166, toRight: 16 };
const PANEL_SHARE = 0.31;
const HANDLE = { height: 50, halfWidth: 120 };
// How much larger than the window the picture may be drawn: where the window is wide for its
// height (a tablet, a lowered panel) the ring reaches the edges only at this.
const MAX_ZOOM = 1.6;
// Clear space kept between the ring and a widget or the window's edge, canvas pixels.
const MARGIN = 16;

// The ring in the camera's picture: per point, its offset from the picture's middle as tangents of
// the angle off the camera's axis (x to the right, y up).
const RING: { x: number; y: number }[] = (() => {
  const points = [];
  const fwd = { y: -Math.sin(PITCH), z: Math.cos(PITCH) };
  const up = { y: Math.cos(PITCH), z: Math.sin(PITCH) };
  for (let i = 0; i < 48; i++) {
    const a = (i / 48) * 2 * Math.PI;
    // From the camera (at distance 1, above and behind the tower) to the ring's point.
    const vx = RING_REACH * Math.cos(a);
    const vy = -Math.sin(PITCH);
    const vz = RING_REACH * Math.sin(a) + Math.cos(PITCH);
    const depth = vy * fwd.y + vz * fwd.z;
    points.push({ x: vx / depth, y: (vy * up.y + vz * up.z) / depth });
  }
  return points;
})();

// The in-run panel's upper edges as drawn, canvas pixels from the canvas's top: its content's and
// its handle's, and the handle's sides (from the canvas's left). Lowered to a strip, the panel
// leaves the battle the room above it.
export interface PanelEdges {
  content: number;
  handle: number;
  handleLeft?: number;
  handleRight?: number;
}

// The picture's rectangle in canvas pixels (origin bottom left, like the view's): as large as the
// window allows (up to MAX_ZOOM times the window), then as near the window's middle as it can be.
// `panel`: where the in-run panel's edges are (PanelEdge); by default the panel stands raised.
export function battlePicture(shape: Shape, panel: PanelEdges | null = null): Rect {
  const { view, canvasW, canvasH } = shape;
  const aspect = view.w / view.h;
  const tanHalf = Math.tan((RUN_FIELD / 2) * (Math.PI / 180)) * (aspect < REFERENCE_ASPECT ? REFERENCE_ASPECT / aspect : 1);
  // Canvas pixels per unit of tangent for the picture as large as the view.
  const full = view.h / 2 / tanHalf;
  const left = view.x + MARGIN;
  const right = view.x + view.w - MARGIN;
  const top = canvasH - (view.y + view.h) + MARGIN;
  const bottom = canvasH - view.y - MARGIN;
  const raised = canvasH * (1 - PANEL_SHARE);
  const edges = panel ?? { content: raised, handle: raised - HANDLE.height };
  const handleLeft = edges.handleLeft ?? canvasW / 2 - HANDLE.halfWidth;
  const handleRight = edges.handleRight ?? canvasW / 2 + HANDLE.halfWidth;
  const middle = view.x + view.w / 2;

  for (let zoom = MAX_ZOOM; zoom >= 0.5; zoom -= 0.01) {
    const s = full * zoom;
    for (let cx = middle; cx >= middle - view.w * 0.15; cx -= view.w / 200) {
      let lo = -Infinity;
      let hi = Infinity;
      for (const p of RING) {
        const x = cx + s * p.x;
        if (x < left || x > right) {
          lo = Infinity;
          hi = -Infinity;
          break;
        }
        const [over, under] = clearBand(x, canvasW, edges, handleLeft, handleRight);
        // The point is drawn at cy − s·y (canvas pixels from the top).
        lo = Math.max(lo, Math.max(top, over) + s * p.y);
        hi = Math.min(hi, Math.min(bottom, under) + s * p.y);
      }
      if (lo <= hi) return pictureAt(cx, (lo + hi) / 2, zoom, shape);
    }
  }
  return view;
}

// How far down a point at canvas x must be drawn to be below the widgets over it, and how far
// down it may go before the panel: canvas pixels from the canvas's top.
function clearBand(x: number, canvasW: number, panel: PanelEdges, handleLeft: number, handleRight: number): [number, number] {
  const m = MARGIN;
  if (x < -m || x > canvasW + m) return [-Infinity, Infinity];
  let over = TOP_BAR + m;
  if (Math.abs(x - canvasW / 2) < BARS.halfWidth + m) over = BARS.bottom + m;
  // Beside the speed column a point goes below it.
  if (x > canvasW - COLUMN.fromRight - m && x < canvasW - COLUMN.toRight + m) over = COLUMN.bottom + m;
  let under = panel.content - m;
  if (x > handleLeft - m && x < handleRight + m) under = Math.min(under, panel.handle - m);
  return [over, under];
}

// Follows the in-run panel in the frames' widgets (only those that changed come over): where its
// content and its handle are drawn while it is shown. `update` answers whether the edges moved,
// when the battle's picture is framed again.
export class PanelEdge {
  private readonly rects = new Map<number, { p: number; on: boolean; x: number; y: number; w: number; h: number }>();
  private panel = 0;
  private content = 0;
  private handle = 0;
  private last: PanelEdges | null = null;

  update(widgets: WidgetEntry[], canvasH: number): boolean {
    if (widgets.length === 0) return false;
    let touched = false;
    for (const w of widgets) {
      let r = this.rects.get(w.id);
      if (!r) this.rects.set(w.id, (r = { p: 0, on: false, x: 0, y: 0, w: 0, h: 0 }));
      r.p = w.p;
      r.on = w.on === 1;
      if (w.r) [r.x, r.y, r.w, r.h] = w.r;
      if (w.n === 'panelUpgradeingame') this.panel = w.id;
      else if (this.panel && w.p === this.panel && w.n === 'content') this.content = w.id;
      else if (this.panel && w.p === this.panel && w.n === 'handle') this.handle = w.id;
      touched ||= w.id === this.panel || w.id === this.content || w.id === this.handle;
    }
    if (!touched) return false;
    const next = this.edges(canvasH);
    const moved = (next === null) !== (this.last === null) ||
      (!!next && !!this.last && (Math.abs(next.content - this.last.content) > 0.5 ||
        Math.abs(next.handle - this.last.handle) > 0.5 || next.handleLeft !== this.last.handleLeft));
    this.last = next;
    return moved;
  }

  // The edges as they stand, or null while the panel or its content is not shown.
  current(): PanelEdges | null {
    return this.last;
  }

  private edges(canvasH: number): PanelEdges | null {
    const panel = this.rects.get(this.panel);
    const content = this.rects.get(this.content);
    if (!panel?.on || !content?.on) return null;
    // The panel's place in the canvas: rectangles are relative to their parent's.
    let x = 0;
    let y = 0;
    for (let r: typeof panel | undefined = panel; r; r = r.p ? this.rects.get(r.p) : undefined) {
      if (!r.on) return null;
      x += r.x;
      y += r.y;
    }
    const contentTop = y + content.y + content.h;
    const handle = this.rects.get(this.handle);
    if (!handle?.on) return { content: canvasH - contentTop, handle: canvasH - contentTop };
    return {
      content: canvasH - contentTop, handle: canvasH - Math.max(contentTop, y + handle.y + handle.h),
      handleLeft: x + handle.x, handleRight: x + handle.x + handle.w,
    };
  }
}

function pictureAt(cx: number, cyFromTop: number, zoom: number, shape: Shape): Rect {
  const w = shape.view.w * zoom;
  const h = shape.view.h * zoom;
  return { x: cx - w / 2, y: shape.canvasH - cyFromTop - h / 2, w, h };
}
