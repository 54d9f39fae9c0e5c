// The WebAssembly core behind one small typed face: the bridge's exported
// functions (app/wasm_bridge.cpp), nothing more.
import type { Frame } from './snapshot';

interface EmscriptenModule {
  ccall(name: string, ret: string | null, args: string[], values: unknown[]): unknown;
  cwrap(name: string, ret: string | null, args: string[]): (...values: unknown[]) => unknown;
}
type Factory = (options: Record<string, unknown>) => Promise<EmscriptenModule>;

export const PointerKind = { Down: 0, Move: 1, Up: 2, Cancel: 3 } as const;
export type PointerKind = (typeof PointerKind)[keyof typeof PointerKind];

export class Core {
  private constructor(private readonly m: EmscriptenModule) {
    this.stepFn = m.cwrap('th_step', 'number', ['number']) as (s: number) => number;
    this.frameFn = m.cwrap('th_frame', 'string', []) as () => string;
    this.pointerFn = m.cwrap('th_pointer', 'number', ['number', 'number', 'number']) as (
      k: number, x: number, y: number) => number;
  }

  private readonly stepFn: (seconds: number) => number;
  private readonly frameFn: () => string;
  private readonly pointerFn: (kind: number, x: number, y: number) => number;

  // Loads the core from `url` (the ES module glue; its .wasm sits beside it).
  static async load(url: string, log: (line: string) => void): Promise<Core> {
    const mod = (await import(/* @vite-ignore */ url)) as { default: Factory };
    const m = await mod.default({ print: log, printErr: (s: string) => console.warn(s) });
    return new Core(m);
  }

  init(seed: number): string | null {
    const rc = this.m.ccall('th_init', 'number', ['number'], [seed]) as number;
    return rc === 0 ? null : (this.m.ccall('th_error', 'string', [], []) as string);
  }
  error(): string {
    return this.m.ccall('th_error', 'string', [], []) as string;
  }
  step(realSeconds: number): boolean {
    return this.stepFn(realSeconds) === 0;
  }
  advance(seconds: number, frameLength = 1 / 60): boolean {
    return (this.m.ccall('th_advance', 'number', ['number', 'number'], [seconds, frameLength]) as number) === 0;
  }
  frame(): Frame {
    return JSON.parse(this.frameFn()) as Frame;
  }
  // Reference pixels, origin bottom left. True when a widget took the event.
  pointer(kind: PointerKind, x: number, y: number): boolean {
    return this.pointerFn(kind, x, y) === 1;
  }
  widgetPointer(kind: 0 | 1 | 2 | 3, id: number): boolean {
    return (this.m.ccall('th_widget_pointer', 'number', ['number', 'number'], [kind, id]) as number) === 1;
  }
  // The snapshot id of the widget a tap at this reference point lands on; 0 when the world gets it.
  widgetAt(x: number, y: number): number {
    return this.m.ccall('th_widget_at', 'number', ['number', 'number'], [x, y]) as number;
  }
  drag(dx: number): void {
    this.m.ccall('th_drag', null, ['number'], [dx]);
  }
  scroll(d: number): void {
    this.m.ccall('th_scroll', null, ['number'], [d]);
  }
  adFinish(watched: boolean): void {
    this.m.ccall('th_ad_finish', null, ['number'], [watched ? 1 : 0]);
  }
  events(after: number): string {
    return this.m.ccall('th_events', 'string', ['number'], [after]) as string;
  }
  flush(): void {
    this.m.ccall('th_flush', null, [], []);
  }
  // Scenario-script lines run on the live game; returns what they print.
  script(text: string): string {
    return this.m.ccall('th_script', 'string', ['string'], [text]) as string;
  }
}
