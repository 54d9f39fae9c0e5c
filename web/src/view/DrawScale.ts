// How much larger than the core's size a kind is drawn, so that a figure reads
// at a glance on a phone while the battle's whole ring stays in view, and what
// part of what thing each kind is. Only the drawing grows: bodies, hits and taps
// stay the core's. An enemy grows from the ground under it, its hat and weapon
// drawn as joints of its own model; the tower and its gun grow from the tower's
// foot; a kit or a mine grows around its own place.
//
// A kind is worked out once per name code (kindInfo), so that a frame looks
// nothing up by its name.

const ENEMY = 3.7;
const BOSS = 4.4;
const PICKUP = 1.9;
const TOWER = 1.45;

// What a kind is to the drawing.
export const enum Role {
  Other,
  EnemyBody,   // an enemy's body: its model carries its hat and weapon
  EnemyPart,   // an enemy's hat or weapon piece: drawn by its body while it is on it
  TankPart,    // a tank's tracks, hull or turret: each grows around its own place
  Tower,       // the tower, its gun and what the gun shows: grown from the tower's foot
  TowerFoot,   // the tower itself: where the tower grows from
  GunRound,    // the gun's round: drawn higher near the tower, where the grown gun fires it
  Mine,
  Pickup,
}

export interface KindInfo {
  kind: string;
  role: Role;
  k: number;            // drawn this much larger
  weapon: boolean;      // an enemy part that is its weapon or a piece of it (else its hat)
  // Which look of the kind the core asks for (its variant numbers packed, view/variant.ts; 0 the
  // plain one), and the records of the kind's other looks, made on first sight.
  variant: number;
  looks?: Map<number, KindInfo>;
}

const TOWER_KINDS = /^(tower\.part\d+|gun|gunner|gun\.weapon|gun\.lobby|fx\.muzzle|fx\.smoke|fx\.upgrade|fx\.rapidfire|fx\.capacitor|bullet\.case)$/;

// One record per kind for the page's life: the same kind keeps its record (and the views kept for
// it) however its name codes come and go.
const known = new Map<string, KindInfo>();

export function kindInfo(kind: string): KindInfo {
  const had = known.get(kind);
  if (had) return had;
  const info: KindInfo = { kind, role: Role.Other, k: drawScale(kind), weapon: false, variant: 0 };
  let m: RegExpMatchArray | null;
  if (kind === 'tower') info.role = Role.TowerFoot;
  else if (TOWER_KINDS.test(kind)) info.role = Role.Tower;
  else if (kind === 'bullet.gun') info.role = Role.GunRound;
  else if (kind === 'mine') info.role = Role.Mine;
  else if (kind === 'kit') info.role = Role.Pickup;
  else if (/^enemy\.tank\./.test(kind)) info.role = Role.TankPart;
  else if ((m = /^enemy\.\w+\.(\w+)/.exec(kind))) {
    info.role = Role.EnemyPart;
    info.weapon = m[1] === 'weapon';
  } else if (/^enemy\.\w+$/.test(kind)) info.role = Role.EnemyBody;
  known.set(kind, info);
  return info;
}

// The record of a kind drawn in one of its looks: one per (kind, look) for the page's life, so that
// a view is made again only when the look changes, and views of each look are kept apart.
export function lookInfo(plain: KindInfo, variant: number): KindInfo {
  if (variant === 0) return plain;
  const looks = plain.looks ??= new Map();
  let info = looks.get(variant);
  if (!info) {
    info = { kind: plain.kind, role: plain.role, k: plain.k, weapon: plain.weapon, variant };
    looks.set(variant, info);
  }
  return info;
}

export function drawScale(kind: string): number {
  if (kind.startsWith('enemy.boss')) return BOSS;
  if (kind.startsWith('enemy.')) return ENEMY;
  if (kind === 'kit' || kind === 'mine') return PICKUP;
  if (kind === 'tower' || TOWER_KINDS.test(kind)) return TOWER;
  return 1;
}

// The height a pickup is drawn at, over its place: a kit's box floats a little above it; a mine
// sinks below the ground with its trigger, and is drawn on the ground above.
export function drawnHeight(kind: string, y: number): number {
  return kind === 'mine' ? Math.max(0, y) + 0.15 : y + 0.3;
}

// Where a model of the role is drawn, from the core's place (x, y, z) and the tower's foot
// (tx, tz), into out[0..2].
export function grownPlace(info: KindInfo, x: number, y: number, z: number, tx: number, tz: number,
  out: Float64Array): void {
  const k = info.k;
  switch (info.role) {
    case Role.Tower:
    case Role.TowerFoot:
      out[0] = tx + (x - tx) * k;
      out[1] = y * k;
      out[2] = tz + (z - tz) * k;
      return;
    case Role.GunRound: {
      // Leaves the grown gun's muzzle and comes down to the core's own height on its way out.
      const near = Math.max(0, 1 - Math.hypot(x - tx, z - tz) / 18);
      out[0] = x;
      out[1] = y * (1 + (TOWER - 1) * near);
      out[2] = z;
      return;
    }
    case Role.Mine:
      // A mine sinks into the ground (its trigger reaching up towards the surface); it is drawn on it.
      out[0] = x;
      out[1] = Math.max(0, y);
      out[2] = z;
      return;
    case Role.EnemyBody:
    case Role.EnemyPart:
    case Role.TankPart:
      out[0] = x;
      out[1] = y * k;
      out[2] = z;
      return;
    default:
      out[0] = x;
      out[1] = y;
      out[2] = z;
  }
}
