// Reads the core's binary frame in place (platform/FrameSnapshot.h, WriteBinary): the models as
// floats straight from the module's memory, the rest from a short JSON text. Only the widgets
// that changed since the last frame come over, and the widget order only when it changed; the
// reader keeps the names the model codes stand for.
import type { FrameCommon, Span } from './snapshot';

// Floats per model: [kind, material, px, py, pz, qx, qy, qz, qw, sx, sy, sz, u, v, label, motion]
// (motion: 2 × the slot of the object's parent, + 1 when something moves it every frame).
export const MODEL_FLOATS = 16;
export const M = {
  kind: 0, material: 1, px: 2, py: 3, pz: 4, qx: 5, qy: 6, qz: 7, qw: 8, sx: 9, sy: 10, sz: 11, u: 12, v: 13,
  label: 14, motion: 15,
} as const;

// The part of the frame written as text.
interface FrameText extends FrameCommon {
  whole: 0 | 1;
  names: [number, ...string[]];
  labels: [number, Span[]][];
  // The models that show a variant of their kind: [model index, a, b, c, d] (their variant numbers).
  variants: number[][];
  order: number[] | null;
}

// One frame as read. `floats` and `ids` are views of the core's memory: valid until the next
// call into the core.
export interface FrameView extends Omit<FrameText, 'names' | 'labels'> {
  models: number;
  floats: Float32Array;
  ids: Float64Array;
  // Kind and material of model i, and its floating text (null for most models).
  kind(i: number): string;
  material(i: number): string;
  label(i: number): Span[] | null;
}

// What the reader needs of the emscripten module.
export interface CoreMemory {
  HEAPU8: Uint8Array;
  HEAPU32: Uint32Array;
  HEAPF32: Float32Array;
  HEAPF64: Float64Array;
}

const decoder = new TextDecoder();

export class FrameReader {
  private readonly names: string[] = [''];
  // The frame handed out, the same object every time (its text's parts replaced, its views of the
  // core's memory made again only when the memory or the frame's place in it moved), so that a
  // frame costs the page no more than its text.
  private floats: Float32Array<ArrayBufferLike> = new Float32Array(0);
  private ids: Float64Array<ArrayBufferLike> = new Float64Array(0);
  private labels: [number, Span[]][] = [];
  private view: FrameView | null = null;

  // `header` is th_frame_binary's answer: [version, models, floats*, ids*, text*, text bytes].
  read(m: CoreMemory, header: number): FrameView | null {
    if (!header) return null;
    const h = m.HEAPU32;
    const at = header >>> 2;
    if (h[at] !== 2) throw new Error(`frame version ${h[at]}, expected 2`);
    const models = h[at + 1];
    const floatsAt = h[at + 2] >>> 2;
    const idsAt = h[at + 3] >>> 3;
    const text = decoder.decode(m.HEAPU8.subarray(h[at + 4], h[at + 4] + h[at + 5]));
    const t = JSON.parse(text) as FrameText;
    const names = this.names;
    if (t.whole) names.length = 1;
    const first = t.names[0];
    for (let i = 1; i < t.names.length; i++) names[first + i - 1] = t.names[i] as string;
    if (this.floats.buffer !== m.HEAPF32.buffer || this.floats.byteOffset !== floatsAt * 4 ||
      this.floats.length !== models * MODEL_FLOATS) {
      this.floats = m.HEAPF32.subarray(floatsAt, floatsAt + models * MODEL_FLOATS);
    }
    if (this.ids.buffer !== m.HEAPF64.buffer || this.ids.byteOffset !== idsAt * 8 || this.ids.length !== models) {
      this.ids = m.HEAPF64.subarray(idsAt, idsAt + models);
    }
    this.labels = t.labels;
    const v = this.view ??= this.makeView();
    Object.assign(v, t);
    v.models = models;
    v.floats = this.floats;
    v.ids = this.ids;
    return v;
  }

  private makeView(): FrameView {
    const names = this.names;
    const view = {
      models: 0,
      floats: this.floats,
      ids: this.ids,
      kind: (i: number) => names[view.floats[i * MODEL_FLOATS + M.kind]] ?? '',
      material: (i: number) => names[view.floats[i * MODEL_FLOATS + M.material]] ?? '',
      label: (i: number) => {
        const l = view.floats[i * MODEL_FLOATS + M.label];
        return l >= 0 ? this.labels[l][1] : null;
      },
    } as FrameView;
    return view;
  }
}
