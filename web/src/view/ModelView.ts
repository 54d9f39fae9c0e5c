// One drawn object: the core's transform on the root, the model under it, and
// the motions the animation triggers ask for ("run", "attack", "fire", "death",
// "recoil"), played on the model's pose and joints. A figure walks whenever the
// core moves it, at a pace that follows the ground it covers.
import { Box3, type Frustum, Matrix4, Object3D, Quaternion, Sphere, Vector3 } from 'three';

import type { Batcher } from './batcher';
import type { KindInfo } from './DrawScale';
import { Flattened, Look } from './Flattened';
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

export class ModelView {
  readonly root = new Object3D();
  readonly built: Built;
  readonly kind: string;
  materialCode = -1;  // the core's material code it was last drawn with
  // Its last two stepped transforms, for drawing it between them.
  readonly motion = new Motion();
  dead = false;
  seen = 0;  // the last snapshot frame that had it

  private readonly shot: OneShot = { name: '', t: 0, length: 0 };
  private shooting = false;
  private flash = 0;  // game seconds of hit flash left
  private dying = -1;  // seconds since the death trigger, or -1
  private stride = 0;
  private moving = 0;  // smoothed ground speed
  private readonly last = new Vector3();
  private readonly homes: Vector3[] = [];
  private placed = false;
  private age = 0;

  // Where the core puts the model, in the view's frame. Kept apart from the root object's own
  // transform, which only a surface (drawn by the scene) uses: setting an object's quaternion
  // works out its Euler angles too, a cost paid for nothing on hundreds of models a frame.
  readonly position = new Vector3();
  readonly quaternion = new Quaternion();
  readonly scale = new Vector3(1, 1, 1);
  private readonly flat: Flattened | null;
  private readonly world = new Matrix4();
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
    this.flat = this.built.surface ? null
      : new Flattened(this.root, this.built, info.variant ? `${kind}#${info.variant}` : kind);
  }

  // Puts the model where the core says (view coordinates).
  place(px: number, py: number, pz: number, qx: number, qy: number, qz: number, qw: number,
    sx: number, sy: number, sz: number): void {
    this.position.set(px, py, pz);
    this.quaternion.set(qx, qy, qz, qw);
    this.scale.set(sx, sy, sz);
    if (!this.flat) {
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
    const pieces = this.built.pieces;
    if (pieces) {
      for (let i = 0; i < pieces.length && i < this.homes.length; i++) {
        pieces[i].position.copy(this.homes[i]);
        pieces[i].rotation.set(0, 0, 0);
      }
    }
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
    const b = this.built;
    if (b.hat) b.hat.visible = (bits & 1) !== 0;
    if (b.held) b.held.visible = (bits & 2) !== 0;
  }

  // Adds the model's meshes to the batches where place() put it.
  draw(batcher: Batcher): void {
    if (!this.flat) return;
    this.world.compose(this.position, this.quaternion, this.scale);
    this.flat.place(this.world, batcher, this.dead ? Look.Dead : this.flash > 0 ? Look.Flash : Look.Own);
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

  // dt and clock in game seconds (they stop while the game is paused).
  animate(dt: number, clock: number): void {
    const b = this.built;
    const pose = b.pose;
    this.age += dt;
    const p = this.position;
    if (this.placed && dt > 0) {
      const d = Math.hypot(p.x - this.last.x, p.z - this.last.z);
      this.stride += d * 3.2;
      this.moving += ((d / dt > 0.3 ? 1 : 0) - this.moving) * Math.min(1, dt * 10);
    }
    this.last.copy(p);
    this.placed = true;

    pose.position.set(0, 0, 0);
    // Setting a rotation works out its quaternion: only when there is one to undo.
    const r = pose.rotation;
    if (r.x !== 0 || r.y !== 0 || r.z !== 0) r.set(0, 0, 0);
    const limbs = b.limbs;
    if (limbs) {
      const swing = Math.sin(this.stride) * 0.7 * this.moving;
      limbs.legL.rotation.x = swing;
      limbs.legR.rotation.x = -swing;
      limbs.armL.rotation.x = -swing * 0.8;
      limbs.armR.rotation.x = swing * 0.8;
      pose.position.y = Math.abs(Math.cos(this.stride)) * 0.07 * this.moving;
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
            limbs.armR.rotation.x = -2.4 * bump;
            limbs.armL.rotation.x = -0.8 * bump;
          }
          pose.rotation.x = -0.3 * bump;
          pose.position.z -= 0.25 * bump;
          break;
        case 'fire':
          if (limbs) limbs.armR.rotation.x = -1.5;
          pose.position.z += 0.15 * (1 - k);
          break;
        case 'recoil':
          pose.position.z += 0.28 * (1 - k);
          break;
        default:
          pose.position.y += 0.3 * bump;
          break;
      }
      if (k >= 1) this.shooting = false;
    }

    if (this.dying >= 0) {
      this.dying += dt;
      const k = Math.min(1, this.dying / SHOT_LENGTH.death);
      const ease = 1 - (1 - k) * (1 - k);
      pose.rotation.x = 1.5 * ease;  // falls onto its back
      pose.position.y = 0.15 * Math.sin(k * Math.PI);
      if (limbs) {
        limbs.armL.rotation.x = -1.2 * ease;
        limbs.armR.rotation.x = -1.2 * ease;
      }
      // And comes apart: limbs and hat thrown out from the body, tumbling down to the ground.
      const pieces = b.pieces;
      if (pieces) {
        for (let i = 0; i < pieces.length; i++) {
          const piece = pieces[i];
          const home = this.homes[i] ??= piece.position.clone();
          // Outward from the middle of the body.
          const dx = home.x;
          const dy = home.y - 1;
          const d = Math.hypot(dx, dy) || 1;
          piece.position.set(home.x + (dx / d) * 1.1 * ease, home.y + (dy / d) * 1.1 * ease, home.z + 0.3 * ease);
          piece.rotation.z = (i % 2 ? 1 : -1) * 2.2 * ease;
        }
      }
    }

    if (b.spin) b.spin.rotation.y = clock * 3;
    if (b.swirl) b.swirl.rotation.y = clock * 0.6;
    if (b.pulse) scaled(b.pulse, 1 + Math.sin(clock * 5) * 0.06);
    if (b.blink) b.blink.visible = Math.floor(clock * 3) % 2 === 0;
    if (b.flicker) {
      b.flicker.visible = true;
      scaled(b.flicker, 0.8 + ((Math.sin(this.age * 90) + 1) / 2) * 0.5);
      b.flicker.rotation.z = this.age * 25;
    }
  }
}

// Sizes a part by a factor of the size it was built with.
function scaled(o: Object3D, factor: number): void {
  const base = (o.userData.baseScale ??= o.scale.clone()) as Vector3;
  o.scale.copy(base).multiplyScalar(factor);
}
