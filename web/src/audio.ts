// Every sound clip the scene names, synthesised with WebAudio: no audio files.
// The context starts on the first touch or click (browsers allow sound only
// after a gesture). Gun shots come many times a second, so one clip name never
// starts more than once per 40 ms.

type Recipe = (a: AudioContext, out: AudioNode, t: number, variant: number) => void;

function env(a: AudioContext, out: AudioNode, t: number, peak: number, attack: number, decay: number): GainNode {
  const g = a.createGain();
  g.gain.setValueAtTime(0.0001, t);
  g.gain.exponentialRampToValueAtTime(peak, t + attack);
  g.gain.exponentialRampToValueAtTime(0.0001, t + attack + decay);
  g.connect(out);
  return g;
}

function tone(a: AudioContext, out: AudioNode, t: number, type: OscillatorType, from: number, to: number,
  peak: number, length: number, attack = 0.005): void {
  const o = a.createOscillator();
  o.type = type;
  o.frequency.setValueAtTime(from, t);
  if (to !== from) o.frequency.exponentialRampToValueAtTime(to, t + length);
  o.connect(env(a, out, t, peak, attack, length));
  o.start(t);
  o.stop(t + attack + length + 0.02);
}

let noiseBuffer: AudioBuffer | null = null;
function noise(a: AudioContext, out: AudioNode, t: number, filter: BiquadFilterType, freq: number, peak: number,
  length: number, sweepTo?: number): void {
  if (!noiseBuffer) {
    noiseBuffer = a.createBuffer(1, a.sampleRate * 2, a.sampleRate);
    const d = noiseBuffer.getChannelData(0);
    for (let i = 0; i < d.length; i++) d[i] = Math.random() * 2 - 1;
  }
  const src = a.createBufferSource();
  src.buffer = noiseBuffer;
  const f = a.createBiquadFilter();
  f.type = filter;
  f.frequency.setValueAtTime(freq, t);
  if (sweepTo) f.frequency.exponentialRampToValueAtTime(sweepTo, t + length);
  src.connect(f);
  f.connect(env(a, out, t, peak, 0.004, length));
  src.start(t, Math.random());
  src.stop(t + length + 0.05);
}

function notes(a: AudioContext, out: AudioNode, t: number, type: OscillatorType, freqs: number[], step: number,
  peak: number, length: number): void {
  freqs.forEach((f, i) => tone(a, out, t + i * step, type, f, f, peak, length));
}

const RECIPES: Record<string, Recipe> = {
  fire_pistol: (a, o, t) => {
    noise(a, o, t, 'bandpass', 2200, 0.35, 0.07, 600);
    tone(a, o, t, 'square', 180, 60, 0.12, 0.06);
  },
  tank_explosion: (a, o, t) => {
    noise(a, o, t, 'lowpass', 1400, 0.9, 0.7, 120);
    tone(a, o, t, 'sine', 90, 30, 0.8, 0.6);
  },
  tower_destroy: (a, o, t) => {
    noise(a, o, t, 'lowpass', 900, 0.9, 1.6, 60);
    tone(a, o, t, 'sawtooth', 70, 25, 0.35, 1.4);
    for (let i = 1; i < 5; i++) noise(a, o, t + i * 0.22, 'bandpass', 500 + i * 150, 0.4, 0.25);
  },
  unlock_skill: (a, o, t) => notes(a, o, t, 'triangle', [523, 659, 784, 1047], 0.07, 0.35, 0.25),
  upgrade_skill: (a, o, t) => {
    tone(a, o, t, 'sine', 420, 1260, 0.4, 0.22);
    notes(a, o, t + 0.12, 'triangle', [1319, 1568], 0.05, 0.18, 0.15);
  },
  game_start: (a, o, t) => {
    notes(a, o, t, 'sawtooth', [392, 523, 659], 0.09, 0.16, 0.35);
    notes(a, o, t + 0.3, 'square', [784], 0, 0.14, 0.5);
  },
  wave_start: (a, o, t) => {
    tone(a, o, t, 'sawtooth', 330, 330, 0.18, 0.28, 0.03);
    tone(a, o, t + 0.3, 'sawtooth', 494, 494, 0.2, 0.45, 0.03);
  },
  btn_tap: (a, o, t) => tone(a, o, t, 'sine', 880, 620, 0.3, 0.06),
  btn_tap_light: (a, o, t) => tone(a, o, t, 'sine', 1320, 1100, 0.18, 0.04),
  // A control that cannot be used now: two low buzzes, "no".
  btn_refuse: (a, o, t) => {
    tone(a, o, t, 'square', 220, 180, 0.09, 0.07);
    tone(a, o, t + 0.09, 'square', 190, 150, 0.09, 0.08);
  },
  coin_fly: (a, o, t) => notes(a, o, t, 'square', [988, 1319], 0.06, 0.12, 0.1),
  reward: (a, o, t) => {
    notes(a, o, t, 'triangle', [659, 784, 988, 1319, 1568], 0.06, 0.3, 0.3);
    noise(a, o, t + 0.3, 'highpass', 6000, 0.12, 0.4);
  },
  // A gun round landing: a soft thud on a body (a voice per kind), a clang on armour, a knock on
  // a shield. Quiet: they come with nearly every shot.
  hit_flesh: (a, o, t, v) => {
    noise(a, o, t, 'lowpass', 900 + v * 180, 0.22, 0.06, 250);
    tone(a, o, t, 'sine', 150 + v * 25, 70, 0.14, 0.05);
  },
  hit_armour: (a, o, t, v) => {
    tone(a, o, t, 'square', 520 - v * 140, 380 - v * 100, 0.07, 0.08);
    noise(a, o, t, 'highpass', 3500, 0.12, 0.05);
  },
  hit_shield: (a, o, t) => {
    tone(a, o, t, 'triangle', 760, 640, 0.12, 0.07);
    noise(a, o, t, 'bandpass', 2600, 0.14, 0.04);
  },
  // A critical hit: a bright crack over the hit.
  critical_hit: (a, o, t) => {
    noise(a, o, t, 'highpass', 5000, 0.3, 0.05);
    tone(a, o, t, 'square', 1760, 880, 0.1, 0.09);
    tone(a, o, t + 0.03, 'triangle', 2637, 2637, 0.08, 0.08);
  },
  // A fall: a short falling cry per kind; the shield bearer's shield clatters down; the boss
  // goes down with a long low groan and a crash.
  death_cry: (a, o, t, v) => {
    tone(a, o, t, 'sawtooth', 330 - v * 40, 110 - v * 10, 0.08, 0.28, 0.01);
    noise(a, o, t + 0.05, 'lowpass', 700, 0.2, 0.2, 150);
  },
  death_shield: (a, o, t) => {
    for (let i = 0; i < 3; i++) tone(a, o, t + i * 0.07, 'triangle', 700 - i * 90, 560 - i * 90, 0.1, 0.06);
    noise(a, o, t, 'lowpass', 800, 0.2, 0.25, 200);
  },
  death_boss: (a, o, t) => {
    tone(a, o, t, 'sawtooth', 160, 45, 0.28, 1.0, 0.02);
    noise(a, o, t + 0.2, 'lowpass', 1000, 0.7, 0.8, 80);
  },
  // The game-over panel's new best wave: a rising fanfare.
  new_best_wave: (a, o, t) => {
    notes(a, o, t, 'square', [523, 659, 784], 0.1, 0.14, 0.18);
    notes(a, o, t + 0.32, 'triangle', [1047, 1319], 0.08, 0.25, 0.45);
    noise(a, o, t + 0.35, 'highpass', 7000, 0.1, 0.5);
  },
  catch: (a, o, t, v) => tone(a, o, t, 'triangle', 600 + v * 120, 900 + v * 120, 0.25, 0.12),
  suck_metal: (a, o, t, v) => tone(a, o, t, 'square', 300 + v * 60, 1200, 0.12, 0.15),
  suck_plastic: (a, o, t, v) => noise(a, o, t, 'bandpass', 1500 + v * 300, 0.3, 0.15, 4000),
};

function recipeFor(clip: string): [Recipe, number] {
  if (RECIPES[clip]) return [RECIPES[clip], 0];
  const m = clip.match(/^(.*)_(\d+)$/);
  if (m && RECIPES[m[1]]) return [RECIPES[m[1]], Number(m[2])];
  return [(a, o, t) => tone(a, o, t, 'sine', 700, 500, 0.2, 0.08), 0];
}

export class Sounds {
  private ctx: AudioContext | null = null;
  private master: GainNode | null = null;
  private readonly lastStart = new Map<string, number>();
  readonly played: string[] = [];  // every clip asked for, for the page's own checks

  // Called from a user gesture.
  unlock(): void {
    if (!this.ctx) {
      const Ctor = window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext })
        .webkitAudioContext;
      if (!Ctor) return;
      this.ctx = new Ctor();
      this.master = this.ctx.createGain();
      this.master.gain.value = 0.5;
      const comp = this.ctx.createDynamicsCompressor();
      this.master.connect(comp);
      comp.connect(this.ctx.destination);
    }
    if (this.ctx.state === 'suspended') void this.ctx.resume();
  }

  // Whether sound can be heard: 'running' once a user activation unlocked it ('none' before any
  // gesture, 'suspended' while the browser holds it back).
  state(): string {
    return this.ctx?.state ?? 'none';
  }

  // The running context and the bus every sound goes to (null until a gesture allowed sound).
  output(): { ctx: AudioContext; bus: AudioNode } | null {
    return this.ctx && this.master && this.ctx.state === 'running' ? { ctx: this.ctx, bus: this.master } : null;
  }

  play(clip: string): void {
    this.played.push(clip);
    if (this.played.length > 200) this.played.splice(0, 100);
    const a = this.ctx;
    if (!a || !this.master || a.state !== 'running') return;
    const now = a.currentTime;
    if (now - (this.lastStart.get(clip) ?? -1) < 0.04) return;
    this.lastStart.set(clip, now);
    const [recipe, variant] = recipeFor(clip);
    recipe(a, this.master, now + 0.005, variant);
  }
}
