// One drawn object: the core's transform on the root, the model under it, and
// the motions the animation triggers ask for ("run", "attack", "fire", "death",
// "recoil"), played on the model's pose and joints. A figure walks whenever the
// core moves it, at a pace that follows the ground it covers.
import { Box3, type Frustum, Object3D, Quaternion, Sphere, Vector3 } from 'three';

import type { Batcher } from './batcher';
import type { KindInfo } from './DrawScale';
import { Flattened, Look, P, POSE } from './Flattened';
import { buildModel, type Built, mapPalette, type MapPalette } from './models';
import { Motion } from './Motion';

interface OneShot {
  name: string;
  t: number;
  length: number;
}

const SHOT_LENGTH: Record<string, number> = { attack: 0.45, fire: 0.28, recoil: 0.14, death: 0.7 };
// How long a hit lights a figure up, game seconds.
const FLASH = 0.09;

// Each kind's bounding sphere around its origin, in its own units: worked out once per kind.
const bounds = new Map<string, Sphere>();
function boundsOf(kind: string, variant: number, built: Built): Sphere {
  const key = variant ? `${kind}#${variant}` : kind;
  let s = bounds.get(key);
  if (!s) {
    const box = new Box3().setFromObject(built.pose);
    s = box.isEmpty() ? new Sphere(new Vector3(), 0) : box.getBoundingSphere(new Sphere());
    // Room for what the animations swing out (a raised arm, a weapon).
    s.radius = s.radius * 1.3 + 0.2;
    bounds.set(key, s);
  }
  return s;
}
const seen = new Sphere();

// The rig's joints the animations move, by what they are to the figure (-1: the model has none).
interface Joints {
  pose: number;
  legL: number;
  legR: number;
  armL: number;
  armR: number;
  spin: number;
  swirl: number;
  pulse: number;
  blink: number;
  flicker: number;
  hat: number;
  held: number;
  pieces: number[];  // what a death throws apart
}

function jointsOf(rig: Flattened, b: Built): Joints {
  const l = b.limbs;
  return {
    pose: rig.jointOf(b.pose),
    legL: rig.jointOf(l?.legL), legR: rig.jointOf(l?.legR), armL: rig.jointOf(l?.armL), armR: rig.jointOf(l?.armR),
    spin: rig.jointOf(b.spin), swirl: rig.jointOf(b.swirl), pulse: rig.jointOf(b.pulse), blink: rig.jointOf(b.blink),
    flicker: rig.jointOf(b.flicker), hat: rig.jointOf(b.hat), held: rig.jointOf(b.held),
    pieces: (b.pieces ?? []).map((o) => rig.jointOf(o)).filter((j) => j >= 0),
  };
}

export class ModelView {
  readonly root = new Object3D();
  readonly built: Built;
  readonly kind: string;
  materialCode = -1;  // the core's material code it was last drawn with
  // Its last two stepped transforms, for drawing it between them.
  readonly motion = new Motion();
  dead = false;
  seen = 0;  // the last snapshot frame that had it
  id = -1;   // the object it draws
  listed = -1;  // its place in the world's list of drawn views, -1 when not drawn

  private readonly shot: OneShot = { name: '', t: 0, length: 0 };
  private shooting = false;
  private flash = 0;  // game seconds of hit flash left
  private dying = -1;  // seconds since the death trigger, or -1
  private stride = 0;
  private moving = 0;  // smoothed ground speed
  private readonly last = new Vector3();
  private placed = false;
  private age = 0;

  // Where the core puts the model, in the view's frame. Kept apart from the root object's own
  // transform, which only a surface (drawn by the scene) uses: setting an object's quaternion
  // works out its Euler angles too, a cost paid for nothing on hundreds of models a frame.
  readonly position = new Vector3();
  readonly quaternion = new Quaternion();
  readonly scale = new Vector3(1, 1, 1);
  // Its meshes and joints flat; only a model the batches draw places them (a surface is drawn by
  // the scene from its own objects, which the rig's poses are copied onto).
  private readonly rig: Flattened;
  readonly batched: boolean;
  private readonly joints: Joints;
  private readonly world = new Float64Array(16);
  // A map's ground sets the sky and the haze while it is shown; worked out once per model.
  readonly palette: MapPalette | null;

  private readonly bound: Sphere;

  constructor(readonly info: KindInfo, material: string) {
    const kind = info.kind;
    this.kind = kind;
    this.built = buildModel(kind, material, info.variant);
    this.palette = mapPalette(kind);
    this.bound = boundsOf(kind, info.variant, this.built);
    this.root.add(this.built.pose);
    this.root.matrixAutoUpdate = true;
    // A textured surface is drawn by the scene itself; everything else goes through the batches.
    this.batched = !this.built.surface;
    this.rig = new Flattened(this.root, this.built,
      !this.batched ? '' : info.variant ? `${kind}#${info.variant}` : kind);
    this.joints = jointsOf(this.rig, this.built);
  }

  // Puts the model where the core says (view coordinates).
  place(px: number, py: number, pz: number, qx: number, qy: number, qz: number, qw: number,
    sx: number, sy: number, sz: number): void {
    this.position.set(px, py, pz);
    this.quaternion.set(qx, qy, qz, qw);
    this.scale.set(sx, sy, sz);
    if (!this.batched) {
      this.root.position.copy(this.position);
      this.root.quaternion.copy(this.quaternion);
      this.root.scale.copy(this.scale);
    }
  }

  // Made ready to draw another object of its kind (a view kept for reuse, so that the bullets,
  // casings and numbers a battle makes every moment cost no new models): as just built.
  reuse(material: string): void {
    this.motion.reset();
    this.dead = false;
    this.seen = 0;
    this.materialCode = -1;
    this.shooting = false;
    this.flash = 0;
    this.dying = -1;
    this.stride = 0;
    this.moving = 0;
    this.placed = false;
    this.age = 0;
    this.rig.toRest();
    if (!this.batched) this.rig.apply();
    this.setMaterial(material);
  }

  // Whether any of it may be in the camera's view where place() put it.
  inView(frustum: Frustum): boolean {
    const b = this.bound;
    if (b.radius === 0) return true;
    const s = this.scale;
    seen.center.copy(b.center).multiply(s).applyQuaternion(this.quaternion).add(this.position);
    seen.radius = b.radius * Math.max(Math.abs(s.x), Math.abs(s.y), Math.abs(s.z));
    return frustum.intersectsSphere(seen);
  }

  // Which of its own objects an enemy's body has on it this frame: 1 its hat, 2 its weapon.
  hold(bits: number): void {
    const j = this.joints;
    if (j.hat >= 0) this.rig.visible[j.hat] = bits & 1;
    if (j.held >= 0) this.rig.visible[j.held] = (bits >> 1) & 1;
  }

  // Adds the model's meshes to the batches where place() put it.
  draw(batcher: Batcher): void {
    if (!this.batched) return;
    compose(this.position, this.quaternion, this.scale, this.world);
    this.rig.place(this.world, batcher, this.dead ? Look.Dead : this.flash > 0 ? Look.Flash : Look.Own);
  }

  // The death material turns everything dark; a colour (a map's ground) is part of the look.
  setMaterial(material: string): void {
    this.dead = material !== '' && !material.startsWith('#');
  }


  trigger(name: string): void {
    if (name === 'run') return;  // walking follows the movement itself
    if (name === 'hit') {
      this.flash = FLASH;
      return;
    }
    if (name === 'death') {
      this.dying = 0;
      this.shooting = false;
      return;
    }
    if (this.dying >= 0) return;
    this.shot.name = name;
    this.shot.t = 0;
    this.shot.length = SHOT_LENGTH[name] ?? 0.3;
    this.shooting = true;
  }

  // dt and clock in game seconds (they stop while the game is paused). Writes the joints' poses
  // as numbers (view/Flattened.ts): no object of the model's tree is touched per frame.
  animate(dt: number, clock: number): void {
    const j = this.joints;
    const q = this.rig.pose;
    const rest = this.rig.rest;
    this.age += dt;
    const p = this.position;
    if (this.placed && dt > 0) {
      const d = Math.hypot(p.x - this.last.x, p.z - this.last.z);
      this.stride += d * 3.2;
      this.moving += ((d / dt > 0.3 ? 1 : 0) - this.moving) * Math.min(1, dt * 10);
    }
    this.last.copy(p);
    this.placed = true;

    const pose = j.pose * POSE;
    q[pose + P.px] = 0; q[pose + P.py] = 0; q[pose + P.pz] = 0;
    q[pose + P.rx] = 0; q[pose + P.ry] = 0; q[pose + P.rz] = 0;
    const limbs = j.legL >= 0;
    if (limbs) {
      const swing = Math.sin(this.stride) * 0.7 * this.moving;
      q[j.legL * POSE + P.rx] = swing;
      q[j.legR * POSE + P.rx] = -swing;
      q[j.armL * POSE + P.rx] = -swing * 0.8;
      q[j.armR * POSE + P.rx] = swing * 0.8;
      q[pose + P.py] = Math.abs(Math.cos(this.stride)) * 0.07 * this.moving;
    }

    if (this.flash > 0) this.flash -= dt;
    if (this.shooting) {
      const s = this.shot;
      s.t += dt;
      const k = Math.min(1, s.t / s.length);
      const bump = Math.sin(k * Math.PI);
      switch (s.name) {
        case 'attack':
          if (limbs) {
            q[j.armR * POSE + P.rx] = -2.4 * bump;
            q[j.armL * POSE + P.rx] = -0.8 * bump;
          }
          q[pose + P.rx] = -0.3 * bump;
          q[pose + P.pz] -= 0.25 * bump;
          break;
        case 'fire':
          if (limbs) q[j.armR * POSE + P.rx] = -1.5;
          q[pose + P.pz] += 0.15 * (1 - k);
          break;
        case 'recoil':
          q[pose + P.pz] += 0.28 * (1 - k);
          break;
        default:
          q[pose + P.py] += 0.3 * bump;
          break;
      }
      if (k >= 1) this.shooting = false;
    }

    if (this.dying >= 0) {
      this.dying += dt;
      const k = Math.min(1, this.dying / SHOT_LENGTH.death);
      const ease = 1 - (1 - k) * (1 - k);
      q[pose + P.rx] = 1.5 * ease;  // falls onto its back
      q[pose + P.py] = 0.15 * Math.sin(k * Math.PI);
      if (limbs) {
        q[j.armL * POSE + P.rx] = -1.2 * ease;
        q[j.armR * POSE + P.rx] = -1.2 * ease;
      }
      // And comes apart: limbs and hat thrown out from the body, tumbling down to the ground.
      const pieces = j.pieces;
      for (let i = 0; i < pieces.length; i++) {
        const at = pieces[i] * POSE;
        // Outward from the middle of the body.
        const hx = rest[at + P.px], hy = rest[at + P.py], hz = rest[at + P.pz];
        const dy = hy - 1;
        const d = Math.hypot(hx, dy) || 1;
        q[at + P.px] = hx + (hx / d) * 1.1 * ease;
        q[at + P.py] = hy + (dy / d) * 1.1 * ease;
        q[at + P.pz] = hz + 0.3 * ease;
        q[at + P.rz] = (i % 2 ? 1 : -1) * 2.2 * ease;
      }
    }

    if (j.spin >= 0) q[j.spin * POSE + P.ry] = clock * 3;
    if (j.swirl >= 0) q[j.swirl * POSE + P.ry] = clock * 0.6;
    if (j.pulse >= 0) this.scaled(j.pulse, 1 + Math.sin(clock * 5) * 0.06);
    if (j.blink >= 0) this.rig.visible[j.blink] = Math.floor(clock * 3) % 2 === 0 ? 1 : 0;
    if (j.flicker >= 0) {
      this.rig.visible[j.flicker] = 1;
      this.scaled(j.flicker, 0.8 + ((Math.sin(this.age * 90) + 1) / 2) * 0.5);
      q[j.flicker * POSE + P.rz] = this.age * 25;
    }
    // A surface is drawn by the scene from its own objects.
    if (this.built.surface) this.rig.apply();
  }

  // Sizes a joint by a factor of the size it was built with.
  private scaled(joint: number, factor: number): void {
    const at = joint * POSE;
    const q = this.rig.pose;
    const rest = this.rig.rest;
    q[at + P.sx] = rest[at + P.sx] * factor;
    q[at + P.sy] = rest[at + P.sy] * factor;
    q[at + P.sz] = rest[at + P.sz] * factor;
  }
}

// The matrix of a place, a turn and a size (column-major), into out.
function compose(p: Vector3, q: Quaternion, s: Vector3, out: Float64Array): void {
  const x = q.x, y = q.y, z = q.z, w = q.w;
  const x2 = x + x, y2 = y + y, z2 = z + z;
  const xx = x * x2, xy = x * y2, xz = x * z2;
  const yy = y * y2, yz = y * z2, zz = z * z2;
  const wx = w * x2, wy = w * y2, wz = w * z2;
  const sx = s.x, sy = s.y, sz = s.z;
  out[0] = (1 - (yy + zz)) * sx; out[1] = (xy + wz) * sx; out[2] = (xz - wy) * sx; out[3] = 0;
  out[4] = (xy - wz) * sy; out[5] = (1 - (xx + zz)) * sy; out[6] = (yz + wx) * sy; out[7] = 0;
  out[8] = (xz + wy) * sz; out[9] = (yz - wx) * sz; out[10] = (1 - (xx + yy)) * sz; out[11] = 0;
  out[12] = p.x; out[13] = p.y; out[14] = p.z; out[15] = 1;
}
