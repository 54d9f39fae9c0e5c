// Background music, synthesised like the sound effects: a short looping tune
// per screen, scheduled a little ahead on the audio clock. The core chooses
// the tune and shows or hides the music object with the sound setting; the
// page plays the tune of the music object while the frame shows it, and
// fades out when it goes.
import type { Sounds } from './audio';

interface Tune {
  bpm: number;
  // One bar per chord: [bass note, chord notes] as MIDI numbers, played in turn.
  bars: [number, number[]][];
  lead: OscillatorType;
  pattern: number[];   // chord-note index per eighth (-1: rest)
  drums: boolean;
  level: number;
}

const TUNES: Record<string, Tune> = {
  // The home screen: an unhurried arpeggio in A minor and its relatives.
  home: {
    bpm: 84,
    bars: [[45, [69, 72, 76]], [41, [69, 72, 77]], [48, [67, 72, 76]], [43, [67, 71, 74]]],
    lead: 'triangle',
    pattern: [0, 1, 2, 1, 0, 1, 2, -1],
    drums: false,
    level: 0.16,
  },
  // The battle: a driving bass, a tighter minor figure and a ticking hat.
  battle: {
    bpm: 132,
    bars: [[40, [64, 67, 71]], [40, [64, 67, 72]], [36, [60, 64, 67]], [38, [62, 66, 69]]],
    lead: 'square',
    pattern: [0, 2, 1, 2, 0, 2, 1, 2],
    drums: true,
    level: 0.12,
  },
};

const hz = (midi: number) => 440 * 2 ** ((midi - 69) / 12);
const LOOKAHEAD = 0.35;  // seconds of music scheduled ahead

export class Music {
  private tune: string | null = null;
  private gain: GainNode | null = null;
  private nextTime = 0;
  private step = 0;
  private scheduled = 0;
  private timer: number | null = null;

  constructor(private readonly sounds: Sounds) {}

  // The tune the frame asks for (null: none, the sound is off). Called every drawn frame.
  want(tune: string | null): void {
    if (tune && !TUNES[tune]) tune = null;
    if (tune === this.tune) {
      if (tune && !this.gain) this.begin();  // sound became allowed since
      return;
    }
    this.end();
    this.tune = tune;
    if (tune) this.begin();
  }

  // For the page's own checks: the tune asked for and the notes scheduled so far.
  state(): { tune: string | null; notes: number } {
    return { tune: this.tune, notes: this.scheduled };
  }

  private begin(): void {
    const out = this.sounds.output();
    if (!out || !this.tune) return;
    const { ctx, bus } = out;
    this.gain = ctx.createGain();
    this.gain.gain.setValueAtTime(0.0001, ctx.currentTime);
    this.gain.gain.exponentialRampToValueAtTime(TUNES[this.tune].level, ctx.currentTime + 1.2);
    this.gain.connect(bus);
    this.nextTime = ctx.currentTime + 0.05;
    this.step = 0;
    this.schedule();
    this.timer = window.setInterval(() => this.schedule(), 100);
  }

  private end(): void {
    if (this.timer !== null) window.clearInterval(this.timer);
    this.timer = null;
    const g = this.gain;
    this.gain = null;
    const out = this.sounds.output();
    if (!g || !out) return;
    const t = out.ctx.currentTime;
    g.gain.cancelScheduledValues(t);
    g.gain.setValueAtTime(Math.max(0.0001, g.gain.value), t);
    g.gain.exponentialRampToValueAtTime(0.0001, t + 0.4);
    window.setTimeout(() => g.disconnect(), 600);
  }

  private schedule(): void {
    const out = this.sounds.output();
    const g = this.gain;
    const tune = this.tune ? TUNES[this.tune] : null;
    if (!out || !g || !tune) return;
    const eighth = 60 / tune.bpm / 2;
    // After a stall (a hidden tab) start again from now rather than catching up.
    if (this.nextTime < out.ctx.currentTime - 0.2) this.nextTime = out.ctx.currentTime + 0.05;
    while (this.nextTime < out.ctx.currentTime + LOOKAHEAD) {
      this.note(out.ctx, g, tune, this.step, this.nextTime, eighth);
      this.nextTime += eighth;
      this.step = (this.step + 1) % (tune.bars.length * 8);
    }
  }

  private note(a: AudioContext, out: AudioNode, tune: Tune, step: number, t: number, eighth: number): void {
    const [bass, chord] = tune.bars[Math.floor(step / 8)];
    const beat = step % 8;
    if (beat % (tune.drums ? 2 : 4) === 0) voice(a, out, t, 'sine', hz(bass), 0.9, eighth * (tune.drums ? 1.8 : 3.6));
    const pick = tune.pattern[beat];
    if (pick >= 0) voice(a, out, t, tune.lead, hz(chord[pick]), 0.35, eighth * 0.9);
    if (tune.drums) tick(a, out, t, beat % 2 === 0 ? 0.25 : 0.12);
    this.scheduled++;
  }
}

function voice(a: AudioContext, out: AudioNode, t: number, type: OscillatorType, f: number, peak: number,
  length: number): void {
  const o = a.createOscillator();
  o.type = type;
  o.frequency.setValueAtTime(f, t);
  const g = a.createGain();
  g.gain.setValueAtTime(0.0001, t);
  g.gain.exponentialRampToValueAtTime(peak, t + 0.012);
  g.gain.exponentialRampToValueAtTime(0.0001, t + length);
  o.connect(g);
  g.connect(out);
  o.start(t);
  o.stop(t + length + 0.02);
}

let hatBuffer: AudioBuffer | null = null;
function tick(a: AudioContext, out: AudioNode, t: number, peak: number): void {
  if (!hatBuffer) {
    hatBuffer = a.createBuffer(1, Math.floor(a.sampleRate * 0.05), a.sampleRate);
    const d = hatBuffer.getChannelData(0);
    for (let i = 0; i < d.length; i++) d[i] = (Math.random() * 2 - 1) * (1 - i / d.length);
  }
  const src = a.createBufferSource();
  src.buffer = hatBuffer;
  const f = a.createBiquadFilter();
  f.type = 'highpass';
  f.frequency.value = 7000;
  const g = a.createGain();
  g.gain.value = peak;
  src.connect(f);
  f.connect(g);
  g.connect(out);
  src.start(t);
}
