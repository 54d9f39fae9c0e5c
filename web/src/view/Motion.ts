// Even motion between the core's fixed steps. The core steps the game 50 times a game second
// and a frame shows the state its last step left; a display at 60 or 120 Hz, or a game at 1.65×,
// would see uneven jumps. Each drawn thing remembers its last two stepped transforms with the
// step count each arrived at, and is drawn between them at the frame's point in the step
// (the frame's `step` and `sub`): the view runs one step behind the core, and every frame moves
// it by exactly the game time that frame took.
//
// What moves without a step (the circling camera, a spin worked out each frame, a widget-time
// tween) is drawn as it stands; a jump far beyond the thing's own pace (a knockback, a reset) and
// a thing just shown (a spawn) are drawn where they land, not smeared over the frames between.
// The core's state is never touched: this is the drawing's alone.

// Transform layout in the buffers: position 0–2, rotation (quaternion) 3–6, scale 7–9.
export const TRANSFORM = 10;

// A jump counts as a teleport when it covers more than JUMP_STEP units a step and more than
// JUMP_PACE times the thing's own pace of the step before, or, with no pace known yet (just
// shown, or just jumped), more than FIRST_MOVE. A walker covers well under 0.1 a step; a bullet
// or the camera keeps its pace, however fast.
const JUMP_STEP = 0.35;
const JUMP_PACE = 4;
const FIRST_MOVE = 2;
// Frames a thing that moved between steps is drawn as it stands before it is eased again.
const FRAME_MOVER_FRAMES = 90;

// Where in step counts the frame is drawn: one step behind the last step taken, `sub` of the
// way into the next.
export function drawnStep(step: number, sub: number): number {
  return step - 1 + Math.min(1, Math.max(0, sub));
}

export class Motion {
  // Previous and current stepped transforms (their storage traded at each step rather than
  // copied), and the step counts they were taken at.
  private before = new Float64Array(TRANSFORM);
  private now = new Float64Array(TRANSFORM);
  private beforeStep = 0;
  private nowStep = -1;
  private pace = -1;       // units per step of the last move, -1 before the first
  private asIs = 0;        // frames left drawing the thing as the frame has it

  // Forgets what it was given: the next transform is taken as a thing just shown.
  reset(): void {
    this.nowStep = -1;
    this.pace = -1;
    this.asIs = 0;
  }

  // Takes the frame's transform `t` (at `at`) of a frame whose last step is `step`; `each`: the
  // core says something moves it every frame. True when the thing jumped (it is then drawn where
  // it landed).
  receive(t: ArrayLike<number>, at: number, step: number, each = false): boolean {
    let now = this.now;
    if (this.asIs > 0) this.asIs--;
    if (each) this.asIs = Math.max(this.asIs, 1);
    if (this.nowStep < 0) {
      copy(t, at, now);
      copy(now, 0, this.before);
      this.nowStep = step;
      this.beforeStep = step - 1;
      return true;
    }
    if (step === this.nowStep) {
      // No step since the last frame: a change now was made between steps.
      if (!same(t, at, now)) {
        this.asIs = FRAME_MOVER_FRAMES;
        copy(t, at, now);
        copy(now, 0, this.before);
      }
      return false;
    }
    const steps = step - this.nowStep;
    const d = Math.hypot(t[at] - now[0], t[at + 1] - now[1], t[at + 2] - now[2]) / Math.max(1, steps);
    const limit = this.pace < 0 ? FIRST_MOVE : Math.max(JUMP_STEP, JUMP_PACE * this.pace);
    const jumped = d > limit || steps < 0;
    this.pace = jumped ? -1 : d;
    if (jumped) {
      copy(t, at, now);
      copy(now, 0, this.before);
      this.beforeStep = step - 1;
    } else {
      // What was the current transform becomes the previous one.
      this.now = this.before;
      this.before = now;
      now = this.now;
      this.beforeStep = this.nowStep;
      copy(t, at, now);
    }
    this.nowStep = step;
    return jumped;
  }

  // The transform drawn at step count `drawn` (drawnStep), into `out`.
  sample(drawn: number, out: Float64Array): void {
    const a = this.before;
    const b = this.now;
    const span = this.nowStep - this.beforeStep;
    const k = this.asIs > 0 || span <= 0 ? 1 : Math.min(1, Math.max(0, (drawn - this.beforeStep) / span));
    if (k >= 1) {
      copy(b, 0, out);
      return;
    }
    for (let i = 0; i < 3; i++) out[i] = a[i] + (b[i] - a[i]) * k;
    for (let i = 7; i < 10; i++) out[i] = a[i] + (b[i] - a[i]) * k;
    // The shorter way round between two rotations, normalised (close enough to a slerp for the
    // turn of one step).
    let dot = a[3] * b[3] + a[4] * b[4] + a[5] * b[5] + a[6] * b[6];
    const sign = dot < 0 ? -1 : 1;
    let len = 0;
    for (let i = 3; i < 7; i++) {
      const v = a[i] + (sign * b[i] - a[i]) * k;
      out[i] = v;
      len += v * v;
    }
    dot = len > 0 ? 1 / Math.sqrt(len) : 1;
    for (let i = 3; i < 7; i++) out[i] *= dot;
  }
}

function copy(t: ArrayLike<number>, at: number, out: Float64Array): void {
  for (let i = 0; i < TRANSFORM; i++) out[i] = t[at + i];
}

function same(t: ArrayLike<number>, at: number, v: Float64Array): boolean {
  for (let i = 0; i < TRANSFORM; i++) if (t[at + i] !== v[i]) return false;
  return true;
}
