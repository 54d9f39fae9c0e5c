// The frame as JSON (platform/FrameSnapshot.h describes it): what tests and debugging
// read (window.thunderhold.frame()); the page itself plays on the binary frame
// (FrameReader.ts), whose text parts use the same entries. Positions and
// rotations are in the core's left-handed frame; view/coords.ts converts.

export type Vec3 = [number, number, number];
export type Quat = [number, number, number, number];
// A run of text in one colour: [text, "#rrggbbaa"].
export type Span = [string, string];

export interface CameraState {
  p: Vec3;
  q: Quat;
  fov: number;
  near: number;
  far: number;
  each?: 1;  // placed by a frame update: drawn as it stands
}

// [id, kind, material, px, py, pz, qx, qy, qz, qw, sx, sy, sz, u, v, spans?]
export type ModelEntry = [
  number, string, string,
  number, number, number,
  number, number, number, number,
  number, number, number,
  number, number,
  Span[]?,
];

// ["anim" | "fx", modelId, name, kind, px, py, pz]
export type EffectEntry = ['anim' | 'fx', number, string, string, number, number, number];

export interface WidgetEntry {
  id: number;
  p: number;
  n: string;
  on: 0 | 1;
  r?: [number, number, number, number];
  pv?: [number, number];
  sc?: [number, number];
  rot?: number;
  hit?: 1;
  clip?: 1;
  scr?: [number, number];
  img?: { sp: string; c: string; f: number; fl?: 1; pa?: 1 };
  lbl?: { sp: Span[]; fs: number; al: 'l' | 'c' | 'r' };
  btn?: { ia: 0 | 1 };
  shine?: 1;
  dis?: [number, number];
}

export interface AdState {
  type: 'rewarded' | 'interstitial' | 'banner';
  placement: string;
  elapsed: number;
  length: number;
}

// What every frame tells, however it is handed over (the JSON frame below, or the binary one
// of FrameReader.ts): the clocks, the camera, effects, widgets, sounds and the advertisement.
export interface FrameCommon {
  v: number;
  scene: string | null;
  frame: number;
  time: number;
  speed: number;
  fps: number;
  awake: 0 | 1;
  // Fixed steps taken so far, and how far the game clock is into the next one (0 … 1).
  step: number;
  sub: number;
  camera: CameraState | null;
  effects: EffectEntry[];
  widgets: WidgetEntry[];
  sounds: [string, string][];
  vibrations: number[];
  ad: AdState | null;
  banner: 0 | 1;
}

export interface Frame extends FrameCommon {
  models: ModelEntry[];
  // The models that show a variant of their kind: [id, a, b, c, d] (their variant numbers).
  variants: number[][];
}
