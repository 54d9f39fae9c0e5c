// A recognisable low-poly model for every kind the scene content names
// ("enemy.tank", "tower.part2", "drop.coin", "map.1" …), made in code from the
// shared unit shapes. Every model faces -Z (the core's forward, mirrored), has
// its feet or base at its origin, and keeps its moving parts as named joints
// that the animator turns. A kind nobody knows becomes a neutral box.
import {
  CanvasTexture,
  Group,
  Mesh,
  MeshBasicMaterial,
  Object3D,
  PlaneGeometry,
  RepeatWrapping,
  SRGBColorSpace,
} from 'three';

import { joint, part, type Look } from './kit';
import { groundTone } from './light';
import { variantNumber } from './variant';

export interface Built {
  // Under the core's transform: what animations move.
  pose: Group;
  // A surface with a texture of its own, drawn directly rather than batched; its texture offset
  // follows the core's (drifting cloud shadows).
  surface?: Mesh;
  limbs?: { legL: Object3D; legR: Object3D; armL: Object3D; armR: Object3D };
  spin?: Object3D;     // turns on its own (coins, crystals)
  pulse?: Object3D;    // breathes in size (glows, the kit)
  blink?: Object3D;    // flashes on and off (a mine's light)
  flicker?: Object3D;  // shown while its effect object is shown, flickering (muzzle flashes)
  swirl?: Object3D;    // turns slowly (quicksand)
  // An enemy's hat and the weapon in its hand: the core's own objects, drawn as joints of the
  // body while they are on it.
  hat?: Object3D;
  held?: Object3D;
  // The parts a death throws apart.
  pieces?: Object3D[];
}

// `variant`: the model's variant numbers packed (view/variant.ts), 0 for the plain look.
type Builder = (pose: Group, b: Built, material: string, variant?: number) => void;

// ------------------------------------------------------------------ palette

const STONE = '#a7a9ac';
const STONE_DARK = '#7d8186';
const TRIM = '#2f6fd6';
const GOLD = '#ffc83d';
const STEEL = '#cfd8dc';
const WOOD = '#8d6e63';
const DARK = '#37474f';

interface EnemyLook {
  skin: string;
  body: string;
  legs: string;
  slim?: number;
}

const ENEMY: Record<string, EnemyLook> = {
  melee: { skin: '#7cb342', body: '#6d4c41', legs: '#4e342e' },
  shooter: { skin: '#f1c27d', body: '#1e88e5', legs: '#263238' },
  shotgun: { skin: '#d7a37a', body: '#fb8c00', legs: '#37474f' },
  specialMelee: { skin: '#ba68c8', body: '#6a1b9a', legs: '#311b92', slim: 0.82 },
  boss: { skin: '#c62828', body: '#212121', legs: '#3e2723' },
  sniper: { skin: '#e0ac69', body: '#33691e', legs: '#1b5e20', slim: 0.92 },
};

// ------------------------------------------------------------------ people

// A figure 1.8 tall with feet at the origin, arms and legs on joints.
function figure(pose: Group, b: Built, look: EnemyLook): void {
  const w = look.slim ?? 1;
  const legL = joint(pose, [-0.14 * w, 0.85, 0]);
  const legR = joint(pose, [0.14 * w, 0.85, 0]);
  part(legL, 'box', look.legs, [0, -0.42, 0], [0.22 * w, 0.84, 0.26]);
  part(legR, 'box', look.legs, [0, -0.42, 0], [0.22 * w, 0.84, 0.26]);
  part(pose, 'box', look.body, [0, 1.17, 0], [0.6 * w, 0.66, 0.34]);
  part(pose, 'box', look.skin, [0, 1.63, 0], [0.34, 0.34, 0.34]);
  // A dark band for the eyes, so the facing reads from afar.
  part(pose, 'box', '#111111', [0, 1.66, -0.171], [0.24, 0.05, 0.01]);
  const armL = joint(pose, [-0.39 * w, 1.44, 0]);
  const armR = joint(pose, [0.39 * w, 1.44, 0]);
  part(armL, 'box', look.body, [0, -0.3, 0], [0.17, 0.62, 0.2]);
  part(armR, 'box', look.body, [0, -0.3, 0], [0.17, 0.62, 0.2]);
  b.limbs = { legL, legR, armL, armR };
  shadow(pose, 0.9);
}

function shadow(pose: Group, size: number): void {
  part(pose, 'blob', { color: '#000000', opacity: 0.34 }, [0, 0.02, 0], [size, 1, size]);
}

const enemyBody: Record<string, Builder> = {
  melee: (p, b) => {
    figure(p, b, ENEMY.melee);
    part(p, 'box', '#8d8d8d', [0, 1.2, 0.19], [0.5, 0.5, 0.05]);  // back plate
  },
  shooter: (p, b) => {
    figure(p, b, ENEMY.shooter);
    // The shield on the left arm: what gives the shield bearer away.
    part(b.limbs!.armL, 'box', '#90a4ae', [-0.12, -0.35, -0.22], [0.08, 0.9, 0.62]);
    part(b.limbs!.armL, 'box', GOLD, [-0.17, -0.35, -0.22], [0.02, 0.25, 0.25]);
  },
  shotgun: (p, b) => {
    figure(p, b, ENEMY.shotgun);
    part(p, 'box', '#5d4037', [0, 0.9, 0], [0.64, 0.1, 0.38]);  // ammo belt
  },
  specialMelee: (p, b) => {
    figure(p, b, ENEMY.specialMelee);
    part(p, 'box', '#e1bee7', [0, 1.52, -0.17], [0.3, 0.08, 0.02]);  // mask
  },
  boss: (p, b) => {
    figure(p, b, ENEMY.boss);
    part(p, 'box', GOLD, [-0.42, 1.5, 0], [0.3, 0.12, 0.36]);
    part(p, 'box', GOLD, [0.42, 1.5, 0], [0.3, 0.12, 0.36]);
    part(p, 'box', '#ffeb3b', [0, 1.66, -0.172], [0.26, 0.05, 0.01]);
  },
  sniper: (p, b) => {
    figure(p, b, ENEMY.sniper);
    part(p, 'box', '#558b2f', [0, 1.3, 0.2], [0.5, 0.5, 0.08]);  // cape
  },
};

// Hats sit on the top of the head (their origin).
const enemyHat: Record<string, Builder> = {
  melee: (p) => {
    part(p, 'dome', '#9e9e9e', [0, -0.1, 0], [0.42, 0.36, 0.42]);
    part(p, 'cone4', '#bdbdbd', [0, 0.17, 0], [0.08, 0.18, 0.08]);
  },
  shooter: (p) => {
    part(p, 'dome', '#1565c0', [0, -0.1, 0], [0.42, 0.34, 0.42]);
    part(p, 'box', '#263238', [0, -0.11, -0.18], [0.34, 0.08, 0.06]);
  },
  shotgun: (p) => {
    part(p, 'cylinder8', '#ef6c00', [0, -0.03, 0], [0.38, 0.12, 0.38]);
    part(p, 'box', '#ef6c00', [0, -0.08, -0.2], [0.34, 0.03, 0.18]);
  },
  specialMelee: (p) => {
    part(p, 'box', '#7b1fa2', [0, -0.13, 0], [0.36, 0.07, 0.36]);
    part(p, 'box', '#7b1fa2', [0.08, -0.18, 0.24], [0.05, 0.18, 0.05], [30, 0, 0]);
  },
  boss: (p) => {
    part(p, 'box', GOLD, [0, -0.08, 0], [0.38, 0.1, 0.38]);
    part(p, 'cone4', '#fff3e0', [-0.16, 0.08, 0], [0.09, 0.3, 0.09], [0, 0, 25]);
    part(p, 'cone4', '#fff3e0', [0.16, 0.08, 0], [0.09, 0.3, 0.09], [0, 0, -25]);
  },
  sniper: (p) => {
    part(p, 'lump', '#2e7d32', [0.03, -0.06, 0], [0.4, 0.14, 0.4]);
  },
};

// Weapon pieces: the grip at the hand, the head 0.35 above it.
const weaponGrip: Record<string, Look | string> = {
  melee: WOOD, shooter: DARK, shotgun: '#4e342e', specialMelee: '#4a148c', boss: '#3e2723', sniper: '#1b5e20',
};
const weaponHead: Record<string, Builder> = {
  melee: (p) => {
    part(p, 'box', '#795548', [0, -0.1, 0], [0.32, 0.05, 0.08]);  // guard
    part(p, 'box', STEEL, [0, 0.28, 0], [0.09, 0.72, 0.025]);
  },
  shooter: (p) => {
    part(p, 'box', DARK, [0, -0.2, -0.12], [0.1, 0.13, 0.38]);
  },
  shotgun: (p) => {
    part(p, 'box', '#6d4c41', [0, -0.22, 0.15], [0.12, 0.14, 0.35]);
    part(p, 'cylinder8', DARK, [-0.035, -0.18, -0.3], [0.07, 0.7, 0.07], [90, 0, 0]);
    part(p, 'cylinder8', DARK, [0.035, -0.18, -0.3], [0.07, 0.7, 0.07], [90, 0, 0]);
  },
  specialMelee: (p) => {
    part(p, 'cylinder8', '#4a148c', [0, 0.2, 0], [0.05, 0.9, 0.05]);
    part(p, 'cone4', STEEL, [0, 0.75, 0], [0.12, 0.3, 0.04]);
  },
  boss: (p) => {
    part(p, 'cylinder8', '#5d4037', [0, 0.45, 0], [0.36, 1.1, 0.36]);
    part(p, 'cone4', '#9e9e9e', [0.2, 0.7, 0], [0.12, 0.22, 0.12], [0, 0, -90]);
    part(p, 'cone4', '#9e9e9e', [-0.2, 0.7, 0], [0.12, 0.22, 0.12], [0, 0, 90]);
  },
  sniper: (p) => {
    part(p, 'box', '#3e2723', [0, -0.2, 0.1], [0.09, 0.12, 0.5]);
    part(p, 'cylinder8', DARK, [0, -0.17, -0.55], [0.05, 0.9, 0.05], [90, 0, 0]);
    part(p, 'cylinder8', '#111111', [0, -0.08, -0.05], [0.07, 0.3, 0.07], [90, 0, 0]);  // scope
  },
};

// The hat on the head and the weapon in the right hand, as joints of the figure: a swing of the
// arm swings the weapon.
function equip(pose: Group, b: Built, who: string): void {
  const hat = joint(pose, [0, 1.82, 0]);
  (enemyHat[who] ?? NOTHING)(hat, b, '');
  const held = joint(b.limbs!.armR, [0.02, -0.6, -0.08]);
  part(held, 'box', weaponGrip[who] ?? WOOD, [0, 0, 0], [0.08, 0.34, 0.08]);
  (weaponHead[who] ?? weaponHead.melee)(joint(held, [0, 0.35, 0]), b, '');
  b.hat = hat;
  b.held = held;
  const l = b.limbs!;
  b.pieces = [l.legL, l.legR, l.armL, l.armR, hat];
}

// ------------------------------------------------------------------ the tank

const tankPart: Record<string, Builder> = {
  tracks: (p) => {
    part(p, 'box', '#2b2b2b', [-0.85, 0, 0], [0.5, 0.42, 3.0]);
    part(p, 'box', '#2b2b2b', [0.85, 0, 0], [0.5, 0.42, 3.0]);
    for (let i = -1; i <= 1; i++) {
      part(p, 'cylinder8', '#616161', [-1.11, 0, i * 0.9], [0.34, 0.04, 0.34], [0, 0, 90]);
      part(p, 'cylinder8', '#616161', [1.11, 0, i * 0.9], [0.34, 0.04, 0.34], [0, 0, 90]);
    }
    shadow(p, 3.4);
  },
  hull: (p) => {
    part(p, 'box', '#6b8e23', [0, 0, 0], [1.9, 0.78, 2.7]);
    part(p, 'box', '#556b2f', [0, 0.25, -1.2], [1.7, 0.3, 0.4], [-20, 0, 0]);
  },
  turret: (p) => {
    part(p, 'box', '#7a9a2f', [0, 0, 0.1], [1.2, 0.55, 1.4]);
    part(p, 'cylinder8', '#4b5d1f', [0, 0.05, -1.3], [0.2, 1.6, 0.2], [90, 0, 0]);
    part(p, 'box', '#4b5d1f', [0.35, 0.35, 0.3], [0.3, 0.2, 0.4]);  // hatch
  },
};

// ------------------------------------------------------------------ the tower and its gun

// What the tower shows of the levels bought: the core's bands (0 … 3) of the gun's damage, its rate
// of fire, its reach and the tower's armour, in its variant numbers in that order
// (upgrades/TowerLook.h). Every added part is plain and solid, so it joins its model's one shape:
// a higher band draws more parts in the same number of draw calls.
export const TOP_BAND = 3;
interface Bands {
  damage: number;
  rate: number;
  reach: number;
  armour: number;
}
function bandsOf(variant = 0): Bands {
  const band = (i: number) => Math.min(TOP_BAND, variantNumber(variant, i));
  return { damage: band(0), rate: band(1), reach: band(2), armour: band(3) };
}

const PLATE = '#546e7a';
const PLATE_LIGHT = '#78909c';

// Steel plates bolted over a piece's four corners, the sides and back faced too from the second
// band on (the front keeps its door and arrow slit clear).
function armourPlates(p: Group, faced: boolean): void {
  for (const x of [-1.5, 1.5]) {
    for (const z of [-1.5, 1.5]) part(p, 'box', PLATE, [x, 0, z], [0.55, 1.96, 0.55]);
  }
  if (!faced) return;
  for (const [x, z, sx, sz] of [[1.56, 0, 0.1, 1.5], [-1.56, 0, 0.1, 1.5], [0, 1.56, 1.5, 0.1]]) {
    part(p, 'box', PLATE_LIGHT, [x, -0.15, z], [sx, 1.1, sz]);
    part(p, 'box', GOLD, [x, 0.45, z], [sx === 0.1 ? 0.12 : 1.3, 0.1, sz === 0.1 ? 0.12 : 1.3]);
  }
}

// The gun: damage makes its barrels heavier (thicker, a muzzle brake, a shroud, gold at the
// muzzle), rate of fire hangs ammunition drums on it and at the top band a second pair of barrels
// beside the first, reach adds a scope, an aerial and at the top band a range dish. The muzzles
// stay where the core's muzzle is (its flash and rounds start there), one unit ahead.
function gunWeapon(p: Group, b: Bands): void {
  const bore = [0.13, 0.16, 0.19, 0.22][b.damage];
  const muzzle = -1.0;
  const back = -0.1;
  const length = back - muzzle;
  part(p, 'box', '#37474f', [0, 0.55, 0.05], [0.6 + 0.06 * b.damage, 0.42, 0.8]);
  const xs = b.rate >= TOP_BAND ? [-0.36, -0.12, 0.12, 0.36] : [-0.12, 0.12];
  for (const x of xs) part(p, 'cylinder8', '#263238', [x, 0.6, (back + muzzle) / 2], [bore, length, bore], [90, 0, 0]);
  part(p, 'box', GOLD, [0, 0.8, 0.05], [0.2, 0.06, 0.6]);
  const span = xs[xs.length - 1] - xs[0] + bore + 0.16;
  if (b.damage >= 1) part(p, 'box', '#37474f', [0, 0.6, muzzle + 0.06], [span, bore + 0.12, 0.16]);
  if (b.damage >= 2) part(p, 'box', '#455a64', [0, 0.6, back - length * 0.35], [span - 0.08, bore + 0.08, length * 0.4]);
  if (b.damage >= TOP_BAND) part(p, 'box', GOLD, [0, 0.6, muzzle + 0.15], [span + 0.02, bore + 0.14, 0.05]);
  // Drums on the right, then the left too.
  for (const side of b.rate >= 2 ? [1, -1] : b.rate >= 1 ? [1] : []) {
    part(p, 'cylinder8', '#6d4c41', [(0.44 + 0.03 * b.damage) * side, 0.52, 0.12], [0.42, 0.26, 0.42], [0, 0, 90]);
    part(p, 'box', GOLD, [(0.58 + 0.03 * b.damage) * side, 0.52, 0.12], [0.04, 0.1, 0.3]);
  }
  if (b.reach >= 1) {
    part(p, 'cylinder8', '#263238', [0.18, 0.88, -0.05], [0.13, 0.55, 0.13], [90, 0, 0]);
    part(p, 'box', '#81d4fa', [0.18, 0.88, -0.33], [0.1, 0.1, 0.02]);
  }
  if (b.reach >= 2) {
    part(p, 'box', '#263238', [-0.22, 1.15, 0.35], [0.05, 0.8, 0.05]);
    part(p, 'box', GOLD, [-0.22, 1.58, 0.35], [0.11, 0.11, 0.11]);
  }
  if (b.reach >= TOP_BAND) {
    part(p, 'box', '#455a64', [0.05, 1.0, 0.42], [0.1, 0.5, 0.1]);
    part(p, 'cylinder', STEEL, [0.05, 1.38, 0.5], [1.1, 0.08, 1.1], [65, 0, 0]);
    part(p, 'box', '#263238', [0.05, 1.4, 0.36], [0.08, 0.08, 0.4]);
  }
}

function towerPart(i: number): Builder {
  return (p, _b, _m, variant) => {
    // Each piece is 2 tall around its origin; the top one is a parapet around the gun.
    const armour = bandsOf(variant).armour;
    const stone = i % 2 === 0 ? STONE : STONE_DARK;
    if (i < 3) {
      part(p, 'box', stone, [0, 0, 0], [3, 2, 3]);
      part(p, 'box', TRIM, [0, 0.9, 0], [3.08, 0.14, 3.08]);
      if (i === 1) {
        part(p, 'box', '#263238', [0, 0.1, -1.51], [0.3, 0.8, 0.04]);  // arrow slit
        part(p, 'box', '#263238', [1.51, 0.1, 0], [0.04, 0.8, 0.3]);
        part(p, 'box', '#263238', [-1.51, 0.1, 0], [0.04, 0.8, 0.3]);
      }
      if (i === 0) part(p, 'box', '#5d4037', [0, -0.35, -1.52], [0.9, 1.3, 0.06]);  // door
      // The plates climb the tower band by band: the lowest piece first, all three at the top band.
      if (armour > i) armourPlates(p, armour >= 2);
      return;
    }
    part(p, 'box', STONE, [0, -0.85, 0], [3.3, 0.3, 3.3]);
    for (const [x, z, sx, sz] of [[0, -1.5, 3.3, 0.3], [0, 1.5, 3.3, 0.3], [-1.5, 0, 0.3, 3.3], [1.5, 0, 0.3, 3.3]]) {
      part(p, 'box', armour >= 2 ? PLATE : STONE_DARK, [x, -0.45, z], [sx, 0.5, sz]);
    }
    for (const x of [-1.5, 1.5]) {
      for (const z of [-1.5, 1.5]) {
        part(p, 'box', STONE, [x, -0.05, z], [0.5, 0.35, 0.5]);
        // The top band crowns the battlements with gold and spikes.
        if (armour >= TOP_BAND) {
          part(p, 'box', GOLD, [x, 0.16, z], [0.58, 0.1, 0.58]);
          part(p, 'cone4', STEEL, [x, 0.45, z], [0.35, 0.5, 0.35]);
        }
      }
    }
    part(p, 'box', TRIM, [0, -0.68, -1.66], [1.0, 0.2, 0.04]);
  };
}

const world: Record<string, Builder> = {
  tower: (p, _b, _m, variant) => {
    part(p, 'cylinder8', '#8a8d91', [0, 0.2, 0], [5.2, 0.4, 5.2]);
    part(p, 'cylinder8', '#6f7378', [0, 0.05, 0], [6.2, 0.1, 6.2]);
    // Armour raises the foot: a steel step from the first band, a gold edge on it at the top.
    const armour = bandsOf(variant).armour;
    if (armour >= 1) part(p, 'cylinder8', PLATE_LIGHT, [0, 0.52, 0], [4.5, 0.24, 4.5]);
    if (armour >= 2) part(p, 'cylinder8', PLATE, [0, 0.7, 0], [3.9, 0.14, 3.9]);
    if (armour >= TOP_BAND) part(p, 'cylinder8', GOLD, [0, 0.41, 0], [5.3, 0.05, 5.3]);
    shadow(p, 7);
  },
  gun: (p) => {
    part(p, 'cylinder', '#455a64', [0, 0.1, 0], [1.7, 0.25, 1.7]);
    part(p, 'cylinder', '#607d8b', [0, 0.3, 0], [1.1, 0.2, 1.1]);
  },
  gunner: (p) => {
    // The gunner sits behind the weapon, looking where it aims.
    part(p, 'box', '#1565c0', [0, 0.55, 0.75], [0.5, 0.55, 0.32]);
    part(p, 'box', '#f1c27d', [0, 1.0, 0.75], [0.3, 0.3, 0.3]);
    part(p, 'hemisphere', '#2e7d32', [0, 1.12, 0.75], [0.38, 0.3, 0.38]);
    part(p, 'box', '#1565c0', [-0.3, 0.6, 0.45], [0.14, 0.14, 0.5]);
    part(p, 'box', '#1565c0', [0.3, 0.6, 0.45], [0.14, 0.14, 0.5]);
  },
  'gun.weapon': (p, _b, _m, variant) => gunWeapon(p, bandsOf(variant)),
  'gun.lobby': (p, b) => {
    part(p, 'cylinder', '#455a64', [0, 0.15, 0], [2.0, 0.3, 2.0]);
    const head = joint(p, [0, 0.9, 0]);
    part(head, 'box', '#37474f', [0, 0, 0.1], [1.0, 0.7, 1.3]);
    part(head, 'cylinder8', '#263238', [-0.2, 0.05, -1.0], [0.22, 1.4, 0.22], [90, 0, 0]);
    part(head, 'cylinder8', '#263238', [0.2, 0.05, -1.0], [0.22, 1.4, 0.22], [90, 0, 0]);
    part(head, 'box', GOLD, [0, 0.38, 0.1], [0.3, 0.08, 1.0]);
    part(head, 'sphere', { color: '#4fc3f7', glow: 0.8 }, [0, 0.45, 0.6], [0.3, 0.3, 0.3]);
    b.spin = head;
  },

  'bullet.gun': (p) => {
    part(p, 'box', { color: '#fff59d', emissive: '#ffd600' }, [0, 0, 0], [0.12, 0.12, 0.7]);
    part(p, 'box', { color: '#ffab00', glow: 0.6 }, [0, 0, 0.1], [0.3, 0.3, 1.1]);
  },
  'bullet.enemy': (p) => {
    part(p, 'lump', { color: '#ff5252', emissive: '#d50000' }, [0, 0, 0], [0.3, 0.3, 0.3]);
    part(p, 'lump', { color: '#ff1744', glow: 0.5 }, [0, 0, 0], [0.6, 0.6, 0.6]);
  },
  'bullet.tank': (p) => {
    part(p, 'lump', '#3e2723', [0, 0, 0], [0.5, 0.5, 0.7]);
    part(p, 'lump', { color: '#ff6d00', glow: 0.55 }, [0, 0, 0], [0.9, 0.9, 0.9]);
  },
  'bullet.case': (p) => {
    part(p, 'cylinder8', { color: '#d4a017', emissive: '#3a2a00' }, [0, 0, 0], [0.07, 0.18, 0.07], [90, 0, 0]);
  },

  'drop.coin': (p, b) => {
    const c = joint(p, [0, 0.5, 0]);
    part(c, 'cylinder', { color: GOLD, emissive: '#5a3d00' }, [0, 0, 0], [0.7, 0.12, 0.7], [90, 0, 0]);
    part(c, 'box', '#ffe082', [0, 0, -0.065], [0.2, 0.3, 0.02]);
    b.spin = c;
  },
  'drop.thunder': (p, b) => {
    const c = joint(p, [0, 0.6, 0]);
    part(c, 'octa', { color: '#80d8ff', emissive: '#0091ea' }, [0, 0, 0], [0.5, 0.9, 0.5]);
    part(c, 'sphere', { color: '#40c4ff', glow: 0.4 }, [0, 0, 0], [1.1, 1.1, 1.1]);
    b.spin = c;
  },
  kit: (p, b) => {
    const k = joint(p, [0, 0.3, 0]);
    part(k, 'box', '#fafafa', [0, 0, 0], [0.9, 0.55, 0.7]);
    part(k, 'box', '#e53935', [0, 0.28, 0], [0.5, 0.02, 0.16]);
    part(k, 'box', '#e53935', [0, 0.28, 0], [0.16, 0.02, 0.5]);
    part(k, 'box', '#e53935', [0, 0, -0.36], [0.16, 0.3, 0.02]);
    part(k, 'box', '#9e9e9e', [0, 0.33, 0], [0.3, 0.08, 0.06]);
    part(k, 'sphere', { color: '#69f0ae', glow: 0.25 }, [0, 0, 0], [1.6, 1.2, 1.6]);
    b.pulse = k;
  },
  mine: (p, b) => {
    // Hazard yellow with a dark cap and a blinking red light: plain to see on every ground.
    part(p, 'cylinder', '#ffb300', [0, 0.1, 0], [1.2, 0.2, 1.2]);
    part(p, 'cylinder8', '#263238', [0, 0.25, 0], [0.6, 0.12, 0.6]);
    const light = part(p, 'sphere', { color: '#ff1744', emissive: '#ff1744' }, [0, 0.38, 0], [0.3, 0.3, 0.3]);
    b.blink = light;
  },
  helicopter: (p) => {
    part(p, 'sphere', '#546e7a', [0, 0.4, 0], [1.6, 1.2, 2.4]);
    part(p, 'box', { color: '#b3e5fc', opacity: 0.8 }, [0, 0.55, -0.9], [1.0, 0.55, 0.5], [20, 0, 0]);
    part(p, 'box', '#546e7a', [0, 0.55, 2.0], [0.3, 0.3, 2.4]);
    part(p, 'box', '#455a64', [0, 0.95, 3.1], [0.08, 0.8, 0.5]);
    part(p, 'box', '#263238', [-0.6, -0.35, 0], [0.08, 0.08, 2.2]);
    part(p, 'box', '#263238', [0.6, -0.35, 0], [0.08, 0.08, 2.2]);
    part(p, 'box', '#263238', [0, 1.05, 0], [0.2, 0.3, 0.2]);
  },
  'helicopter.rotor': (p) => {
    part(p, 'box', '#212121', [0, 0, 0], [5.2, 0.05, 0.3]);
    part(p, 'box', '#212121', [0, 0, 0], [0.3, 0.05, 5.2]);
  },

  orb: (p) => {
    part(p, 'sphere', { color: '#84ffff', emissive: '#00b8d4' }, [0, 0, 0], [0.9, 0.9, 0.9]);
  },
  'orb.glow': (p, b) => {
    b.pulse = part(p, 'sphere', { color: '#18ffff', glow: 0.35 }, [0, 0, 0], [1.6, 1.6, 1.6]);
  },
  lightningball: (p, b) => {
    part(p, 'ico', { color: '#ffff8d', emissive: '#ffd600' }, [0, 0, 0], [1.2, 1.2, 1.2]);
    const spikes = joint(p, [0, 0, 0]);
    for (let i = 0; i < 6; i++) {
      part(spikes, 'cone4', { color: '#fff176', glow: 0.8 }, [0, 0, 0], [0.12, 2.2, 0.12], [i * 30, i * 60, 0]);
    }
    b.spin = spikes;
  },
  'lightningball.glow': (p, b) => {
    b.pulse = part(p, 'sphere', { color: '#ffea00', glow: 0.35 }, [0, 0, 0], [2.4, 2.4, 2.4]);
  },
  deathray: (p, b) => {
    const beam = joint(p, [0, 1.5, -9]);
    part(beam, 'box', { color: '#ff8a80', emissive: '#ff1744' }, [0, 0, 0], [0.25, 0.25, 14]);
    part(beam, 'box', { color: '#ff1744', glow: 0.45 }, [0, 0, 0], [0.8, 0.8, 14.2]);
    part(p, 'sphere', { color: '#ff5252', glow: 0.7 }, [0, 1.5, -2], [1.2, 1.2, 1.2]);
    b.pulse = beam;
  },
  wings: (p, b) => {
    const w = joint(p, [0, 5.5, 1.2]);
    for (const side of [-1, 1]) {
      for (let i = 0; i < 4; i++) {
        part(w, 'box', { color: i % 2 ? '#fffde7' : '#ffffff', opacity: 0.85 },
          [side * (1.2 + i * 0.75), 0.4 - i * 0.5, 0.2 + i * 0.05], [1.6, 0.35, 0.08], [0, 0, side * (20 + i * 14)]);
      }
      part(w, 'box', { color: GOLD, emissive: '#5a3d00' }, [side * 0.9, 0.65, 0.2], [1.4, 0.18, 0.1],
        [0, 0, side * 12]);
    }
    part(w, 'sphere', { color: '#fff59d', glow: 0.25 }, [0, 0, 0], [9, 4, 1]);
    b.pulse = w;
  },
  ankh: (p, b) => {
    const a = joint(p, [0, 10.2, 0]);
    part(a, 'torus', { color: GOLD, emissive: '#7a5200' }, [0, 0.7, 0], [0.9, 2.4, 0.9], [90, 0, 0]);
    part(a, 'box', { color: GOLD, emissive: '#7a5200' }, [0, -0.35, 0], [0.2, 1.3, 0.2]);
    part(a, 'box', { color: GOLD, emissive: '#7a5200' }, [0, 0.2, 0], [1.2, 0.2, 0.2]);
    part(p, 'hemisphere', { color: '#ffd54f', glow: 0.14 }, [0, 0, 0], [8, 10, 8]);
    b.spin = a;
  },
  fence: (p) => {
    for (let i = 0; i < 18; i++) {
      const a = (i / 18) * Math.PI * 2;
      const x = Math.cos(a) * 3.4;
      const z = Math.sin(a) * 3.4;
      part(p, 'cone4', '#6d4c41', [x, 0.55, z], [0.25, 1.1, 0.25], [Math.sin(a) * 18, 0, -Math.cos(a) * 18]);
    }
    part(p, 'torus', '#558b2f', [0, 0.45, 0], [6.8, 2, 6.8]);
    part(p, 'torus', '#33691e', [0, 0.8, 0], [6.8, 2, 6.8]);
  },
  'ring.knockback': (p, b) => {
    b.pulse = part(p, 'torus', { color: '#40c4ff', glow: 0.55 }, [0, 0.15, 0], [12, 2, 12]);
    part(p, 'disc', { color: '#40c4ff', glow: 0.08 }, [0, 0.03, 0], [12, 0.01, 12]);
  },
  'ring.shockwave': (p, b) => {
    b.pulse = part(p, 'torus', { color: '#ff9100', glow: 0.6 }, [0, 0.2, 0], [10, 2, 10]);
    part(p, 'disc', { color: '#ff6d00', glow: 0.1 }, [0, 0.04, 0], [10, 0.01, 10]);
  },

  // Effects drawn while their object is shown; every other effect kind only bursts.
  'fx.muzzle': (p, b) => {
    const f = joint(p, [0, 0, 0]);
    part(f, 'cone', { color: '#ffea00', glow: 0.9 }, [0, 0, -0.35], [0.5, 0.8, 0.5], [-90, 0, 0]);
    part(f, 'sphere', { color: '#fff59d', glow: 0.9 }, [0, 0, 0], [0.5, 0.5, 0.5]);
    b.flicker = f;
  },
  'fx.muzzle.enemy': (p, b) => {
    const f = joint(p, [0, 0, 0]);
    part(f, 'sphere', { color: '#ffab40', glow: 0.85 }, [0, 0, 0], [0.45, 0.45, 0.45]);
    b.flicker = f;
  },
  'fx.rapidfire': (p, b) => {
    b.pulse = part(p, 'torus', { color: '#ff3d00', glow: 0.6 }, [0, 0.2, 0], [2.6, 3, 2.6]);
  },
  'fx.capacitor': (p, b) => {
    const f = joint(p, [0, 0.6, 0]);
    part(f, 'ico', { color: '#80d8ff', glow: 0.35 }, [0, 0, 0], [1.8, 1.8, 1.8]);
    b.flicker = f;
  },
  'fx.quicksand': (p, b) => {
    const s = joint(p, [0, 0.05, 0]);
    part(s, 'disc', { color: '#d7b56d', opacity: 0.55 }, [0, 0, 0], [20, 0.02, 20]);
    for (let i = 0; i < 5; i++) {
      part(s, 'ring', { color: '#8d6e3f', opacity: 0.7 }, [0, 0.02, 0], [4 + i * 3.6, 2, 4 + i * 3.6]);
    }
    for (let i = 0; i < 8; i++) {
      const a = (i / 8) * Math.PI * 2;
      part(s, 'box', { color: '#a1887f', opacity: 0.7 }, [Math.cos(a) * 6, 0.03, Math.sin(a) * 6], [3, 0.02, 0.25],
        [0, -a / (Math.PI / 180) + 60, 0]);
    }
    b.swirl = s;
  },
};

// ------------------------------------------------------------------ textured surfaces

// Soft cloud shadows on a tile that repeats without seams.
const CLOUD_REACH = 600;

function cloudTexture(): CanvasTexture {
  const size = 256;
  const c = document.createElement('canvas');
  c.width = c.height = size;
  const g = c.getContext('2d')!;
  const r = rng(99);
  for (let i = 0; i < 9; i++) {
    const x = r() * size;
    const y = r() * size;
    const rad = 30 + r() * 50;
    for (const dx of [-size, 0, size]) {
      for (const dy of [-size, 0, size]) {
        const grad = g.createRadialGradient(x + dx, y + dy, 0, x + dx, y + dy, rad);
        grad.addColorStop(0, 'rgba(0,0,0,0.55)');
        grad.addColorStop(1, 'rgba(0,0,0,0)');
        g.fillStyle = grad;
        g.fillRect(x + dx - rad, y + dy - rad, rad * 2, rad * 2);
      }
    }
  }
  const t = new CanvasTexture(c);
  t.wrapS = t.wrapT = RepeatWrapping;
  // One tile per 75 units, as far as the ground reaches.
  t.repeat.set(CLOUD_REACH / 75, CLOUD_REACH / 75);
  t.colorSpace = SRGBColorSpace;
  return t;
}

const textured: Record<string, Builder> = {
  'sky.cloudshadows': (p, b) => {
    // As wide as the ground, so that no edge of it shows at any window shape.
    const mesh = new Mesh(new PlaneGeometry(CLOUD_REACH, CLOUD_REACH).rotateX(-Math.PI / 2),
      new MeshBasicMaterial({ map: cloudTexture(), transparent: true, opacity: 0.35, depthWrite: false }));
    mesh.position.y = 0.06;
    mesh.renderOrder = 1;
    p.add(mesh);
    b.surface = mesh;
  },
};

// ------------------------------------------------------------------ maps

function rng(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const MAP_GROUND = ['#c8a96a', '#b9d3e0', '#6b3b2e', '#4a5568'];

// Each map's own light: sky and haze behind the field, a second ground tone for its patches, and
// how much of the battle's light its field takes (view/light.ts: less on the dark fields, so that
// the figures on them stand out).
export interface MapPalette {
  sky: string;
  patch: string;
  groundLight: number;
}
const MAP_PALETTES: MapPalette[] = [
  { sky: '#f3c98b', patch: '#b8955a', groundLight: 0.82 },  // desert outpost: a warm, dusty afternoon
  { sky: '#cfe8f7', patch: '#e8f1f6', groundLight: 0.86 },  // frozen canyon: a pale winter sky
  { sky: '#5a2a22', patch: '#3e2723', groundLight: 0.58 },  // lava fortress: smoke lit from below
  { sky: '#39415a', patch: '#5a6677', groundLight: 0.62 },  // thunder peak: storm clouds
];
export function mapPalette(kind: string): MapPalette | null {
  const m = kind.match(/^map\.(\d+)$/);
  return m ? MAP_PALETTES[Number(m[1])] ?? null : null;
}

function mapBuilder(index: number): Builder {
  return (p, _b, material) => {
    const palette = MAP_PALETTES[index];
    const light = palette?.groundLight ?? 0.84;
    const ground = groundTone(/^#[0-9a-f]{6}$/i.test(material) ? material : MAP_GROUND[index] ?? '#8d8d8d', light);
    part(p, 'disc', ground, [0, -0.5, 0], [700, 1, 700]);
    // The tower's yard.
    part(p, 'disc', { color: '#ffffff', opacity: 0.1 }, [0, 0.02, 0], [16, 0.01, 16]);
    const r = rng(1234 + index * 77);
    const place = (count: number, min: number, max: number, make: (x: number, z: number, s: number) => void) => {
      for (let i = 0; i < count; i++) {
        const a = r() * Math.PI * 2;
        const d = min + r() * (max - min);
        make(Math.cos(a) * d, Math.sin(a) * d, 0.7 + r() * 0.8);
      }
    };
    // Patches of the second tone break the ground up, near the tower too.
    if (palette) {
      const patch = groundTone(palette.patch, light);
      place(28, 10, 60, (x, z, s) => part(p, 'disc', patch, [x, -0.47, z], [7 * s, 1, 4.5 * s]));
    }
    // Low scenery between the yard and the far ring: seen in every battle, never taller than a
    // soldier's knee, so nothing hides an enemy.
    switch (index) {
      case 0:  // pebbles and dry shrubs
        place(26, 12, 32, (x, z, s) => part(p, 'rock', '#a77b4f', [x, 0.15 * s, z], [0.9 * s, 0.5 * s, 0.8 * s]));
        place(18, 12, 32, (x, z, s) => part(p, 'lump', '#8a9a3b', [x, 0.2, z], [1.1 * s, 0.5 * s, 1.1 * s]));
        break;
      case 1:  // snow drifts and ice shards
        place(22, 12, 32, (x, z, s) => part(p, 'lump', '#f5f9fc', [x, 0, z], [2.4 * s, 0.7 * s, 1.6 * s]));
        place(16, 12, 32, (x, z, s) =>
          part(p, 'octa', { color: '#b3e5fc', opacity: 0.85 }, [x, 0.3 * s, z], [0.4 * s, 0.9 * s, 0.4 * s]));
        break;
      case 2:  // glowing cracks and cinders
        place(20, 12, 32, (x, z, s) =>
          part(p, 'box', { color: '#ff7043', emissive: '#ff3d00' }, [x, 0.0, z], [3 * s, 0.06, 0.25 * s], [0, r() * 180, 0]));
        place(22, 12, 32, (x, z, s) => part(p, 'rock', '#2b1d19', [x, 0.2 * s, z], [0.9 * s, 0.6 * s, 0.9 * s]));
        break;
      default:  // crystal shards and slate
        place(18, 12, 32, (x, z, s) =>
          part(p, 'octa', { color: '#82b1ff', emissive: '#2962ff' }, [x, 0.35 * s, z], [0.45 * s, 1.0 * s, 0.45 * s]));
        place(22, 12, 32, (x, z, s) => part(p, 'box', '#6b7788', [x, 0.12, z], [1.4 * s, 0.25, 0.9 * s], [0, r() * 90, 0]));
        break;
    }
    switch (index) {
      case 0:  // desert outpost: cacti, sandstone and dunes
        place(22, 36, 70, (x, z, s) => {
          part(p, 'cylinder8', '#558b2f', [x, 1.4 * s, z], [0.7 * s, 2.8 * s, 0.7 * s]);
          part(p, 'cylinder8', '#558b2f', [x + 0.6 * s, 1.6 * s, z], [0.4 * s, 1.2 * s, 0.4 * s]);
          part(p, 'box', '#558b2f', [x + 0.35 * s, 1.1 * s, z], [0.7 * s, 0.35 * s, 0.35 * s]);
        });
        place(26, 34, 72, (x, z, s) => part(p, 'rock', '#b07d48', [x, 0.5 * s, z], [2.2 * s, 1.6 * s, 2 * s]));
        place(14, 40, 72, (x, z, s) => part(p, 'lump', '#d9bb7c', [x, -0.3, z], [9 * s, 2.4 * s, 6 * s]));
        break;
      case 1:  // frozen canyon: pines, ice and snow
        place(30, 35, 72, (x, z, s) => {
          part(p, 'cylinder8', '#5d4037', [x, 0.5 * s, z], [0.4 * s, 1 * s, 0.4 * s]);
          part(p, 'cone', '#1b5e20', [x, 2.2 * s, z], [2.4 * s, 3 * s, 2.4 * s]);
          part(p, 'cone', '#f5f5f5', [x, 3.4 * s, z], [1.2 * s, 1.2 * s, 1.2 * s]);
        });
        place(18, 34, 70, (x, z, s) =>
          part(p, 'octa', { color: '#b3e5fc', opacity: 0.8 }, [x, 1.2 * s, z], [1.2 * s, 3.2 * s, 1.2 * s]));
        place(14, 38, 72, (x, z, s) => part(p, 'lump', '#eceff1', [x, -0.2, z], [8 * s, 2 * s, 6 * s]));
        break;
      case 2:  // lava fortress: black rock and glowing pools
        place(26, 34, 72, (x, z, s) => part(p, 'rock', '#3e2723', [x, 0.8 * s, z], [2.6 * s, 2.4 * s, 2.4 * s]));
        place(12, 36, 70, (x, z, s) =>
          part(p, 'disc', { color: '#ff6d00', emissive: '#ff3d00' }, [x, 0.03, z], [5 * s, 0.05, 3.5 * s]));
        place(10, 42, 72, (x, z, s) => part(p, 'cone', '#4e342e', [x, 3 * s, z], [3 * s, 6 * s, 3 * s]));
        break;
      default:  // thunder peak: slate pillars crowned with crystals
        place(18, 35, 72, (x, z, s) => {
          part(p, 'box', '#616e7f', [x, 2 * s, z], [1.4 * s, 4 * s, 1.4 * s]);
          part(p, 'octa', { color: '#82b1ff', emissive: '#2962ff' }, [x, 4.6 * s, z], [0.9 * s, 1.6 * s, 0.9 * s]);
        });
        place(24, 34, 72, (x, z, s) => part(p, 'rock', '#596575', [x, 0.5 * s, z], [2 * s, 1.4 * s, 1.8 * s]));
        break;
    }
  };
}

// ------------------------------------------------------------------ lookup

const NOTHING: Builder = () => {};

function neutral(p: Group): void {
  part(p, 'box', { color: '#9e9e9e', opacity: 0.85 }, [0, 0.5, 0], [1, 1, 1]);
}

function builderFor(kind: string): Builder {
  const exact = world[kind] ?? textured[kind];
  if (exact) return exact;
  let m: RegExpMatchArray | null;
  if ((m = kind.match(/^map\.(\d+)$/))) return mapBuilder(Number(m[1]));
  if ((m = kind.match(/^tower\.part(\d+)$/))) return towerPart(Number(m[1]));
  if ((m = kind.match(/^enemy\.tank\.(\w+)$/)) && tankPart[m[1]]) return tankPart[m[1]];
  if ((m = kind.match(/^enemy\.(\w+)\.hat$/))) return enemyHat[m[1]] ?? NOTHING;
  // The weapon itself only holds its pieces, which are drawn on their own.
  if (/^enemy\.\w+\.weapon$/.test(kind)) return NOTHING;
  if ((m = kind.match(/^enemy\.(\w+)\.weapon\.grip$/))) {
    const look = weaponGrip[m[1]] ?? WOOD;
    return (p) => part(p, 'box', look, [0, 0, 0], [0.08, 0.34, 0.08]);
  }
  if ((m = kind.match(/^enemy\.(\w+)\.weapon\.blade$/))) return weaponHead[m[1]] ?? weaponHead.melee;
  if ((m = kind.match(/^enemy\.(\w+)$/))) {
    const who = m[1];
    if (who !== 'tank') {
      const body = enemyBody[who] ?? enemyBody.melee;
      return (p, b, mat) => {
        body(p, b, mat);
        equip(p, b, who);
      };
    }
    if (m[1] === 'tank') {
      return (p, b, mat) => {
        tankPart.tracks(joint(p, [0, 0.2, 0]), b, mat);
        tankPart.hull(joint(p, [0, 0.6, 0]), b, mat);
        tankPart.turret(joint(p, [0, 1.3, 0]), b, mat);
      };
    }
    return enemyBody[m[1]] ?? enemyBody.melee;
  }
  // Glows of card objects that look like orbs, and effect kinds that only burst.
  if (kind.endsWith('.glow')) return world['orb.glow'];
  // Effect kinds that only burst, and what is heard rather than seen (the music).
  if (kind.startsWith('fx.') || kind.startsWith('popup.') || kind.startsWith('sound.')) return NOTHING;
  return neutral;
}

export function buildModel(kind: string, material: string, variant = 0): Built {
  const pose = new Group();
  const b: Built = { pose };
  builderFor(kind)(pose, b, material, variant);
  return b;
}

// Kinds whose look depends on the material beyond the death look (a map's ground colour).
export function materialShapesLook(kind: string): boolean {
  return kind.startsWith('map.');
}

