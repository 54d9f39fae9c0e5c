// The WebAssembly core behind one small typed face: the bridge's exported
// functions (app/wasm_bridge.cpp), nothing more.
import { type CoreMemory, FrameReader, type FrameView } from './FrameReader';
import type { Frame } from './snapshot';

interface EmscriptenModule extends CoreMemory {
  ccall(name: string, ret: string | null, args: string[], values: unknown[]): unknown;
  cwrap(name: string, ret: string | null, args: string[]): (...values: unknown[]) => unknown;
}
type Factory = (options: Record<string, unknown>) => Promise<EmscriptenModule>;

export const PointerKind = { Down: 0, Move: 1, Up: 2, Cancel: 3 } as const;
export type PointerKind = (typeof PointerKind)[keyof typeof PointerKind];

export class Core {
  private constructor(private readonly m: EmscriptenModule) {
    this.stepFn = m.cwrap('th_step', 'number', ['number']) as (s: number) => number;
    this.binaryFn = m.cwrap('th_frame_binary', 'number', ['number']) as (whole: number) => number;
    this.pointerFn = m.cwrap('th_pointer', 'number', ['number', 'number', 'number']) as (
      k: number, x: number, y: number) => number;
  }

  private readonly stepFn: (seconds: number) => number;
  private readonly binaryFn: (whole: number) => number;
  private readonly reader = new FrameReader();
  private readonly pointerFn: (kind: number, x: number, y: number) => number;

  // Loads the core from `url` (the ES module glue) and `wasm` (its .wasm file).
  static async load(url: string, wasm: string, log: (line: string) => void): Promise<Core> {
    const mod = (await import(/* @vite-ignore */ url)) as { default: Factory };
    const m = await mod.default({
      print: log,
      printErr: (s: string) => console.debug(s),
      locateFile: (file: string) => (file.endsWith('.wasm') ? wasm : file),
    });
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
  // The frame to draw, handing over its sounds and effects. `whole` asks for every widget (the
  // first frame, or a reader that starts afresh); otherwise only the changed ones come.
  frame(whole = false): FrameView | null {
    return this.reader.read(this.m, this.binaryFn(whole ? 1 : 0));
  }
  // The same frame as JSON, handing nothing over (its sounds and effects are the last frame's):
  // for tests and debugging.
  describe(): Frame {
    return JSON.parse(this.m.ccall('th_frame_describe', 'string', [], []) as string) as Frame;
  }
  // The widgets' canvas in reference pixels and the view's rectangle in it (origin bottom left).
  screen(width: number, height: number, view: { x: number; y: number; w: number; h: number }): void {
    this.m.ccall('th_screen', null, ['number', 'number', 'number', 'number', 'number', 'number'],
      [width, height, view.x, view.y, view.w, view.h]);
  }
  // The rectangle the camera's picture is framed on, canvas pixels (origin bottom left); after
  // screen(), which frames it on the view again.
  picture(r: { x: number; y: number; w: number; h: number }): void {
    this.m.ccall('th_picture', null, ['number', 'number', 'number', 'number'], [r.x, r.y, r.w, r.h]);
  }
  // Canvas pixels, origin bottom left. True when a widget took the event.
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
  // The button (or other pointer-taking widget) a tap at the point would press; 0 when none.
  controlAt(x: number, y: number): number {
    return this.m.ccall('th_control_at', 'number', ['number', 'number'], [x, y]) as number;
  }
  // What the button a tap at the point lands on would do, for the page's answer to the tap.
  tapTarget(x: number, y: number): { button: 'none' | 'acts' | 'refuses'; inList: boolean } {
    const t = this.m.ccall('th_tap_target', 'number', ['number', 'number'], [x, y]) as number;
    return { button: (['none', 'acts', 'refuses'] as const)[t & 3] ?? 'none', inList: (t & 4) !== 0 };
  }
  // Whether the game's sound effects play now (the sound setting, silenced during advertisements).
  soundOn(): boolean {
    return (this.m.ccall('th_sound_on', 'number', [], []) as number) === 1;
  }
  drag(dx: number): void {
    this.m.ccall('th_drag', null, ['number'], [dx]);
  }
  // The wheel at a reference point: a list there scrolls by dy reference pixels (its content up
  // when positive). True when a list took it.
  wheel(x: number, y: number, dy: number): boolean {
    return (this.m.ccall('th_wheel', 'number', ['number', 'number', 'number'], [x, y, dy]) as number) === 1;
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
  // The save (web/src/storage.ts): this tab's claim on the game, checked before every write.
  claimSaves(token: string): void {
    (this.m as unknown as { thOwner?: string }).thOwner = token;
  }
  // Another tab has the game: this core never writes again.
  releaseSaves(): void {
    this.m.ccall('th_save_release', null, [], []);
  }
  // 0 saved, 1 the storage refuses writes, 2 nothing is saved this session, 3 no storage at all,
  // 4 another tab's claim stopped a write.
  saveState(): number {
    return this.m.ccall('th_save_state', 'number', [], []) as number;
  }
  saveProblem(): string {
    return this.m.ccall('th_save_problem', 'string', [], []) as string;
  }
  // The whole save's bytes, for a file: copied byte for byte (a key may hold any byte, which a
  // decoded string would not carry).
  exportSave(): Uint8Array {
    const at = this.m.ccall('th_save_export', 'number', [], []) as number;
    const length = this.m.ccall('th_save_export_length', 'number', [], []) as number;
    return this.m.HEAPU8.slice(at, at + length);
  }
  // Whether these bytes are a whole save, as an import will check them.
  isWholeSave(bytes: Uint8Array): boolean {
    return (this.m.ccall('th_save_check', 'number', ['array', 'number'], [bytes, bytes.length]) as number) === 0;
  }
  // 0 imported (start the game afresh to read it), 1 not a whole save, 2 the storage refused it.
  importSave(bytes: Uint8Array): number {
    return this.m.ccall('th_save_import', 'number', ['array', 'number'], [bytes, bytes.length]) as number;
  }
  // The run the page keeps so that it survives a reload (web/src/runKeeper.ts): after each frame,
  // 0 nothing to keep, 1 keep what take() hands over now, 2 the run ended (clear what is kept).
  journalDue(hidden: boolean): number {
    return this.m.ccall('th_journal_due', 'number', ['number'], [hidden ? 1 : 0]) as number;
  }
  // The log written since the last take, its end state's digest and the wave shown.
  journalTake(): { text: string; digest: string; wave: number } {
    const text = this.m.ccall('th_journal_take', 'string', [], []) as string;
    return {
      text,
      digest: this.digest(),
      wave: this.m.ccall('th_journal_wave', 'number', [], []) as number,
    };
  }
  // The digest of the game's state now (tests compare a run before a reload and after its rebuild).
  digest(): string {
    return this.m.ccall('th_journal_digest', 'string', [], []) as string;
  }
  // Counts the games started: a new one's first frame is read whole.
  games(): number {
    return this.m.ccall('th_games', 'number', [], []) as number;
  }
  // Pauses the battle as its pause button would; true when it paused now.
  pauseBattle(): boolean {
    return (this.m.ccall('th_pause_battle', 'number', [], []) as number) === 1;
  }
  // Starts rebuilding a kept run from its log; null, or why it cannot.
  resumeBegin(log: string): string | null {
    const at = this.handOver(log);
    if (at === 0) return 'the kept run is longer than the core takes';
    const rc = this.m.ccall('th_resume_begin', 'number', ['number'], [at]) as number;
    return rc === 0 ? null : this.error();
  }
  // The bridge's calls of numbers by name, and the module itself: for the snapshots' modules
  // (web/src/coreMemory.ts), loaded only once a run is played, so that they weigh nothing on the
  // first load.
  call(name: string, ...args: number[]): number {
    return this.m.ccall(name, 'number', args.map(() => 'number'), args) as number;
  }
  get module(): CoreMemory & { stackSave(): number; stackRestore(at: number): void } {
    return this.m as unknown as CoreMemory & { stackSave(): number; stackRestore(at: number): void };
  }
  // Text written into the core's room for it (th_buffer); its address, 0 when it does not fit.
  handOver(text: string): number {
    const bytes = new TextEncoder().encode(text);
    const at = this.m.ccall('th_buffer', 'number', ['number'], [bytes.length]) as number;
    if (at === 0) return 0;
    this.m.HEAPU8.set(bytes, at);
    this.m.HEAPU8[at + bytes.length] = 0;
    return at;
  }
  // Plays about `work` frames and steps of it: the share done (1 when all is played), -1 on failure.
  resumeStep(work: number): number {
    return this.m.ccall('th_resume_step', 'number', ['number'], [work]) as number;
  }
  // Checks the rebuilt run against its digest: null when it goes on (paused), else why not.
  resumeFinish(): string | null {
    const rc = this.m.ccall('th_resume_finish', 'number', [], []) as number;
    return rc === 0 ? null : this.error();
  }
  // A pressed widget whose work is the page's: 0 none, 1 export the save, 2 import one.
  clientRequest(): number {
    return this.m.ccall('th_client_request', 'number', [], []) as number;
  }
  // Scenario-script lines run on the live game; returns what they print. Only the tools build of
  // the core has the script runner (the page loads it with ?tools=1): the browser suite's hook for
  // state it must script, never called by the game itself.
  toolsScript(text: string): string {
    if (!('_th_script' in this.m)) throw new Error('this core has no script runner: load the page with ?tools=1');
    return this.m.ccall('th_script', 'string', ['string'], [text]) as string;
  }
}
