// How much larger than the core's size a kind is drawn, so that a figure reads
// at a glance on a phone while the battle's whole ring stays in view. Only the
// drawing grows: bodies, hits and taps stay the core's. An enemy grows from the
// ground under it (its parts, the hat and the weapon, move out with it); a kit or a
// mine grows around its own place.
import { M, MODEL_FLOATS, type FrameView } from '../FrameReader';

const ENEMY = 2.9;
const BOSS = 3.6;
const PICKUP = 1.9;

export function drawScale(kind: string): number {
  if (kind.startsWith('enemy.boss')) return BOSS;
  if (kind.startsWith('enemy.')) return ENEMY;
  if (kind === 'kit' || kind === 'mine') return PICKUP;
  return 1;
}

// The height a pickup is drawn at, over its place: a kit's box floats a little above it; a mine
// sinks below the ground with its trigger, and is drawn on the ground above.
export function drawnHeight(kind: string, y: number): number {
  return kind === 'mine' ? Math.max(0, y) + 0.15 : y + 0.3;
}

// An enemy's own body: the model at its feet (a tank has none; its parts all stand on its place).
const BODY = /^enemy\.(\w+)$/;
const PART = /^enemy\.(\w+)\./;

// Where each enemy part is drawn: grown from the body it belongs to (the nearest body of its
// kind) and from the ground. Writes [x, y, z] per model index into `out` (null: as the core has it).
export class EnemyGrowth {
  private readonly bodies = new Map<string, number[]>();  // kind → x, z, x, z, …

  place(f: FrameView, out: (Float64Array | null)[]): void {
    this.bodies.clear();
    const fl = f.floats;
    for (let i = 0; i < f.models; i++) {
      const b = BODY.exec(f.kind(i));
      if (!b) continue;
      let list = this.bodies.get(b[1]);
      if (!list) this.bodies.set(b[1], (list = []));
      list.push(fl[i * MODEL_FLOATS + M.px], fl[i * MODEL_FLOATS + M.pz]);
    }
    out.length = f.models;
    for (let i = 0; i < f.models; i++) {
      const kind = f.kind(i);
      const at = i * MODEL_FLOATS;
      const x = fl[at + M.px];
      const y = fl[at + M.py];
      const z = fl[at + M.pz];
      if (kind === 'mine') {
        // A mine sinks into the ground (its trigger reaching up towards the surface); it is drawn on it.
        const p = out[i] ?? new Float64Array(3);
        p[0] = x;
        p[1] = Math.max(0, y);
        p[2] = z;
        out[i] = p;
        continue;
      }
      const k = kind.startsWith('enemy.') ? drawScale(kind) : 1;
      if (k === 1) {
        out[i] = null;
        continue;
      }
      let ax = x;
      let az = z;
      const part = PART.exec(kind);
      const list = part && !BODY.test(kind) ? this.bodies.get(part[1]) : undefined;
      if (list) {
        let best = 4;  // a part further than 2 units from every body keeps its own place
        for (let j = 0; j < list.length; j += 2) {
          const d = (list[j] - x) ** 2 + (list[j + 1] - z) ** 2;
          if (d < best) {
            best = d;
            ax = list[j];
            az = list[j + 1];
          }
        }
      }
      const p = out[i] ?? new Float64Array(3);
      p[0] = ax + (x - ax) * k;
      p[1] = y * k;
      p[2] = az + (z - az) * k;
      out[i] = p;
    }
  }
}
