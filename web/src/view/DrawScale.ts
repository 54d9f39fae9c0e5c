// How much larger than the core's size a kind is drawn, so that a figure reads
// at a glance on a phone while the battle's whole ring stays in view. Only the
// drawing grows: bodies, hits and taps stay the core's. An enemy grows from the
// ground under it (its parts, the hat and the weapon, move out with it); a kit or a
// mine grows around its own place.
import type { ModelEntry } from '../snapshot';

const ENEMY = 2.6;
const BOSS = 3.2;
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

  place(models: ModelEntry[], out: (Float64Array | null)[]): void {
    this.bodies.clear();
    for (const m of models) {
      const b = BODY.exec(m[1]);
      if (!b) continue;
      let list = this.bodies.get(b[1]);
      if (!list) this.bodies.set(b[1], (list = []));
      list.push(m[3], m[5]);
    }
    out.length = models.length;
    for (let i = 0; i < models.length; i++) {
      const m = models[i];
      if (m[1] === 'mine') {
        // A mine sinks into the ground (its trigger reaching up to the surface); it is drawn on it.
        const p = out[i] ?? new Float64Array(3);
        p[0] = m[3];
        p[1] = Math.max(0, m[4]);
        p[2] = m[5];
        out[i] = p;
        continue;
      }
      const k = m[1].startsWith('enemy.') ? drawScale(m[1]) : 1;
      if (k === 1) {
        out[i] = null;
        continue;
      }
      let ax = m[3];
      let az = m[5];
      const part = PART.exec(m[1]);
      const list = part && !BODY.test(m[1]) ? this.bodies.get(part[1]) : undefined;
      if (list) {
        let best = 4;  // a part further than 2 units from every body keeps its own place
        for (let j = 0; j < list.length; j += 2) {
          const d = (list[j] - m[3]) ** 2 + (list[j + 1] - m[5]) ** 2;
          if (d < best) {
            best = d;
            ax = list[j];
            az = list[j + 1];
          }
        }
      }
      const p = out[i] ?? new Float64Array(3);
      p[0] = ax + (m[3] - ax) * k;
      p[1] = m[4] * k;
      p[2] = az + (m[5] - az) * k;
      out[i] = p;
    }
  }
}
