// A model's meshes as a flat list, and its joints' poses as plain numbers, for placing every copy
// of a model each frame without walking its object tree. Only the joints the animations move (the
// pose, the limbs, the spinning, pulsing, blinking parts, the hat and the weapon) have matrices
// worked out per frame, from the numbers the animator writes (a position, turns about x, y and z
// in that order, a size); every other part sits at a fixed matrix from its nearest joint, worked
// out once when the model is built. The plain solid parts under one joint are joined into one
// shape with their colours in it (once per kind), so that a figure costs the batches one copy
// per joint rather than one per part.
import { type BufferGeometry, Color, type Material, Matrix4, type Mesh, MeshBasicMaterial, type Object3D } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

import type { Batch, Batcher } from './batcher';
import { deadVariant, flashVariant, material } from './kit';
import type { Built } from './models';

// How a model's parts are drawn: as built, in the death material, lit up by a hit.
export const enum Look { Own, Dead, Flash }

// A joint's pose in `Flattened.pose`: position, turns (radians, about x then y then z), size.
export const enum P { px, py, pz, rx, ry, rz, sx, sy, sz }
export const POSE = 9;

interface Joint {
  node: Object3D;
  parent: number;  // the joint it hangs from, -1 for the model's root
  base: Float64Array | null;  // from the parent joint's frame to this node's parent; null: none
}

interface Part {
  geometry: BufferGeometry;
  material: Material;
  joint: number;   // -1: hangs straight from the root
  local: Float64Array;  // from the joint's frame to the mesh
  straight: boolean;    // local is the identity (a joined shape is built in its joint's frame)
  batch: Batch | null;
  deadBatch: Batch | null;
  flashBatch: Batch | null;
}

// Each kind's joined shapes, by joint: worked out from the first model of the kind built (every
// model of a kind is built alike).
const joined = new Map<string, Map<number, BufferGeometry>>();

export class Flattened {
  private readonly joints: Joint[] = [];
  private readonly parts: Part[] = [];
  // Per joint: its pose as the animator leaves it, as built, and whether it is shown.
  readonly pose: Float64Array;
  readonly rest: Float64Array;
  readonly visible: Uint8Array;
  private readonly restVisible: Uint8Array;
  // Per joint, worked out in place(): its world matrix (16 numbers) and whether it is drawn.
  private readonly jointWorld: Float64Array;
  private readonly jointShown: Uint8Array;
  private readonly local = new Float64Array(16);

  constructor(root: Object3D, built: Built, kind = '') {
    const moving = new Set<Object3D>([built.pose]);
    const l = built.limbs;
    if (l) for (const o of [l.legL, l.legR, l.armL, l.armR]) moving.add(o);
    for (const o of [built.spin, built.pulse, built.blink, built.flicker, built.swirl, built.hat, built.held]) {
      if (o) moving.add(o);
    }
    const visit = (o: Object3D, joint: number, above: Matrix4) => {
      if (!o.visible && !moving.has(o)) return;  // hidden for good: never drawn
      let here: Matrix4;
      if (moving.has(o)) {
        const identity = above.equals(IDENTITY);
        this.joints.push({ node: o, parent: joint, base: identity ? null : Float64Array.from(above.elements) });
        joint = this.joints.length - 1;
        here = new Matrix4();
      } else {
        o.updateMatrix();
        here = above.clone().multiply(o.matrix);
      }
      if ((o as Mesh).isMesh) {
        const mesh = o as Mesh;
        this.parts.push({
          geometry: mesh.geometry, material: mesh.material as Material, joint, local: Float64Array.from(here.elements),
          straight: here.equals(IDENTITY), batch: null, deadBatch: null, flashBatch: null,
        });
      }
      for (const c of o.children) visit(c, joint, here);
    };
    for (const c of root.children) visit(c, -1, new Matrix4());
    const n = this.joints.length;
    this.rest = new Float64Array(n * POSE);
    this.restVisible = new Uint8Array(n);
    for (let j = 0; j < n; j++) {
      const o = this.joints[j].node;
      const r = this.rest;
      const at = j * POSE;
      r[at + P.px] = o.position.x; r[at + P.py] = o.position.y; r[at + P.pz] = o.position.z;
      r[at + P.rx] = o.rotation.x; r[at + P.ry] = o.rotation.y; r[at + P.rz] = o.rotation.z;
      r[at + P.sx] = o.scale.x; r[at + P.sy] = o.scale.y; r[at + P.sz] = o.scale.z;
      this.restVisible[j] = o.visible ? 1 : 0;
    }
    this.pose = this.rest.slice();
    this.visible = this.restVisible.slice();
    this.jointWorld = new Float64Array(n * 16);
    this.jointShown = new Uint8Array(n);
    if (kind) this.join(kind);
  }

  // The joint of one of the model's moving objects, -1 when it has none.
  jointOf(o: Object3D | undefined): number {
    if (!o) return -1;
    for (let j = 0; j < this.joints.length; j++) if (this.joints[j].node === o) return j;
    return -1;
  }

  // Every joint back as built.
  toRest(): void {
    this.pose.set(this.rest);
    this.visible.set(this.restVisible);
  }

  // Sets the joints' objects from their poses, for a model the scene draws itself.
  apply(): void {
    const q = this.pose;
    for (let j = 0; j < this.joints.length; j++) {
      const o = this.joints[j].node;
      const at = j * POSE;
      o.position.set(q[at + P.px], q[at + P.py], q[at + P.pz]);
      if (o.rotation.x !== q[at + P.rx] || o.rotation.y !== q[at + P.ry] || o.rotation.z !== q[at + P.rz]) {
        o.rotation.set(q[at + P.rx], q[at + P.ry], q[at + P.rz]);
      }
      o.scale.set(q[at + P.sx], q[at + P.sy], q[at + P.sz]);
      o.visible = this.visible[j] === 1;
    }
  }

  // Joins the plain solid parts (one colour, shading baked into the shape) under each joint.
  private join(kind: string): void {
    let shapes = joined.get(kind);
    const plain = (p: Part) => p.material instanceof MeshBasicMaterial && p.material.vertexColors &&
      !p.material.transparent && !!p.geometry.getAttribute('color') && !!p.material.userData.look;
    if (!shapes) {
      shapes = new Map();
      const byJoint = new Map<number, Part[]>();
      for (const p of this.parts) {
        if (!plain(p)) continue;
        const list = byJoint.get(p.joint) ?? [];
        list.push(p);
        byJoint.set(p.joint, list);
      }
      for (const [joint, list] of byJoint) {
        if (list.length < 2) continue;
        const pieces = list.map((p) => {
          const g = p.geometry.clone().applyMatrix4(new Matrix4().fromArray(p.local));
          const c = new Color((p.material as MeshBasicMaterial).color);
          const colors = g.getAttribute('color');
          for (let i = 0; i < colors.count; i++) {
            colors.setXYZ(i, colors.getX(i) * c.r, colors.getY(i) * c.g, colors.getZ(i) * c.b);
          }
          // Only what every unit shape has.
          for (const name of Object.keys(g.attributes)) if (!['position', 'normal', 'color'].includes(name)) g.deleteAttribute(name);
          return g;
        });
        // Some unit shapes (the many-sided ones) have no index: then none may.
        const mixed = pieces.some((g) => !g.index);
        const merged = mergeGeometries(mixed ? pieces.map((g) => (g.index ? g.toNonIndexed() : g)) : pieces, false);
        if (merged) shapes.set(joint, merged);
      }
      joined.set(kind, shapes);
    }
    if (shapes.size === 0) return;
    const white = material('#ffffff');
    const kept = this.parts.filter((p) => !(plain(p) && shapes.has(p.joint)));
    for (const [joint, geometry] of shapes) {
      kept.push({
        geometry, material: white, joint, local: Float64Array.from(IDENTITY.elements), straight: true,
        batch: null, deadBatch: null, flashBatch: null,
      });
    }
    this.parts.length = 0;
    this.parts.push(...kept);
  }

  // Adds every shown mesh to the batches, under the root's world matrix `rootWorld` (16 numbers,
  // column-major, affine).
  place(rootWorld: Float64Array, batcher: Batcher, look: Look): void {
    const joints = this.joints;
    const world = this.jointWorld;
    const shown = this.jointShown;
    const q = this.pose;
    const local = this.local;
    for (let j = 0; j < joints.length; j++) {
      const joint = joints[j];
      const p = joint.parent;
      shown[j] = this.visible[j] === 1 && (p < 0 || shown[p] === 1) ? 1 : 0;
      if (shown[j] === 0) continue;
      const parentWorld = p < 0 ? rootWorld : world;
      const parentAt = p < 0 ? 0 : p * 16;
      const at = j * 16;
      poseMatrix(q, j * POSE, local);
      if (joint.base) {
        // Through the fixed frame between the parent joint and this one.
        mulAffine(parentWorld, parentAt, joint.base, 0, world, at);
        mulAffine(world, at, local, 0, world, at);
      } else {
        mulAffine(parentWorld, parentAt, local, 0, world, at);
      }
    }
    for (const part of this.parts) {
      if (part.joint >= 0 && shown[part.joint] === 0) continue;
      let batch: Batch;
      const own = part.material;
      if (look === Look.Dead) batch = part.deadBatch ??= batcher.batchFor(part.geometry, deadVariant(own));
      else if (look === Look.Flash) batch = part.flashBatch ??= batcher.batchFor(part.geometry, flashVariant(own));
      else batch = part.batch ??= batcher.batchFor(part.geometry, own);
      const m = part.joint < 0 ? rootWorld : world;
      const at = part.joint < 0 ? 0 : part.joint * 16;
      if (part.straight) batcher.addMatrix(batch, m, at);
      else batcher.addProduct(batch, m, at, part.local);
    }
  }
}

const IDENTITY = new Matrix4();

// The matrix of a pose (translation × turns about x, y, z × size), into out (column-major).
function poseMatrix(q: Float64Array, at: number, out: Float64Array): void {
  const x = q[at + P.rx], y = q[at + P.ry], z = q[at + P.rz];
  const sx = q[at + P.sx], sy = q[at + P.sy], sz = q[at + P.sz];
  if (x === 0 && y === 0 && z === 0) {
    out[0] = sx; out[1] = 0; out[2] = 0;
    out[4] = 0; out[5] = sy; out[6] = 0;
    out[8] = 0; out[9] = 0; out[10] = sz;
  } else {
    const a = Math.cos(x), b = Math.sin(x);
    const c = y === 0 ? 1 : Math.cos(y), d = y === 0 ? 0 : Math.sin(y);
    const e = z === 0 ? 1 : Math.cos(z), f = z === 0 ? 0 : Math.sin(z);
    const ae = a * e, af = a * f, be = b * e, bf = b * f;
    out[0] = c * e * sx; out[1] = (af + be * d) * sx; out[2] = (bf - ae * d) * sx;
    out[4] = -c * f * sy; out[5] = (ae - bf * d) * sy; out[6] = (be + af * d) * sy;
    out[8] = d * sz; out[9] = -b * c * sz; out[10] = a * c * sz;
  }
  out[3] = 0; out[7] = 0; out[11] = 0;
  out[12] = q[at + P.px]; out[13] = q[at + P.py]; out[14] = q[at + P.pz]; out[15] = 1;
}

// out = a × b for affine matrices (column-major, last row 0 0 0 1); out may be a's own storage.
function mulAffine(a: Float64Array, ao: number, b: Float64Array, bo: number,
  out: Float64Array, oo: number): void {
  const a0 = a[ao], a1 = a[ao + 1], a2 = a[ao + 2];
  const a4 = a[ao + 4], a5 = a[ao + 5], a6 = a[ao + 6];
  const a8 = a[ao + 8], a9 = a[ao + 9], a10 = a[ao + 10];
  const a12 = a[ao + 12], a13 = a[ao + 13], a14 = a[ao + 14];
  for (let c = 0; c < 12; c += 4) {
    const x = b[bo + c], y = b[bo + c + 1], z = b[bo + c + 2];
    out[oo + c] = a0 * x + a4 * y + a8 * z;
    out[oo + c + 1] = a1 * x + a5 * y + a9 * z;
    out[oo + c + 2] = a2 * x + a6 * y + a10 * z;
    out[oo + c + 3] = 0;
  }
  const x = b[bo + 12], y = b[bo + 13], z = b[bo + 14];
  out[oo + 12] = a0 * x + a4 * y + a8 * z + a12;
  out[oo + 13] = a1 * x + a5 * y + a9 * z + a13;
  out[oo + 14] = a2 * x + a6 * y + a10 * z + a14;
  out[oo + 15] = 1;
}
