// A model's meshes as a flat list, for placing every copy of a model each frame without walking
// its object tree. Only the joints the animations move (the pose, the limbs, the spinning,
// pulsing, blinking parts) have matrices worked out per frame; every other part sits at a fixed
// matrix from its nearest joint, worked out once when the model is built. The plain solid parts
// under one joint are joined into one shape with their colours in it (once per kind), so that a
// figure costs the batches one copy per joint rather than one per part.
import { type BufferGeometry, Color, type Material, Matrix4, type Mesh, MeshBasicMaterial, type Object3D } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

import type { Batch, Batcher } from './batcher';
import { deadVariant, flashVariant, material } from './kit';
import type { Built } from './models';

// How a model's parts are drawn: as built, in the death material, lit up by a hit.
export const enum Look { Own, Dead, Flash }

interface Joint {
  node: Object3D;
  parent: number;  // the joint it hangs from, -1 for the model's root
  base: Matrix4;   // from the parent joint's frame to this node's parent
  straight: boolean;  // base is the identity: the joint hangs straight from its parent
}

interface Part {
  geometry: BufferGeometry;
  material: Material;
  joint: number;   // -1: hangs straight from the root
  local: Matrix4;  // from the joint's frame to the mesh
  batch: Batch | null;
  deadBatch: Batch | null;
  flashBatch: Batch | null;
}

const IDENTITY = new Matrix4();

// Each kind's joined shapes, by joint: worked out from the first model of the kind built (every
// model of a kind is built alike).
const joined = new Map<string, Map<number, BufferGeometry>>();

export class Flattened {
  private readonly joints: Joint[] = [];
  private readonly parts: Part[] = [];
  private readonly jointWorld: Matrix4[] = [];
  private readonly jointShown: boolean[] = [];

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
        this.joints.push({ node: o, parent: joint, base: above.clone(), straight: above.equals(IDENTITY) });
        this.jointWorld.push(new Matrix4());
        this.jointShown.push(true);
        joint = this.joints.length - 1;
        here = new Matrix4();
      } else {
        o.updateMatrix();
        here = above.clone().multiply(o.matrix);
      }
      if ((o as Mesh).isMesh) {
        const mesh = o as Mesh;
        this.parts.push({
          geometry: mesh.geometry, material: mesh.material as Material, joint, local: here,
          batch: null, deadBatch: null, flashBatch: null,
        });
      }
      for (const c of o.children) visit(c, joint, here);
    };
    for (const c of root.children) visit(c, -1, new Matrix4());
    if (kind) this.join(kind);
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
          const g = p.geometry.clone().applyMatrix4(p.local);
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
      kept.push({ geometry, material: white, joint, local: new Matrix4(), batch: null, deadBatch: null, flashBatch: null });
    }
    this.parts.length = 0;
    this.parts.push(...kept);
  }

  // Adds every shown mesh to the batches, under the root's world matrix `rootWorld`.
  place(rootWorld: Matrix4, batcher: Batcher, look: Look): void {
    const joints = this.joints;
    for (let j = 0; j < joints.length; j++) {
      const joint = joints[j];
      const node = joint.node;
      const parentWorld = joint.parent < 0 ? rootWorld : this.jointWorld[joint.parent];
      const out = this.jointWorld[j];
      const from = joint.straight ? out.copy(parentWorld) : out.multiplyMatrices(parentWorld, joint.base);
      // Most joints rest most of the time (a model's pose while it stands still).
      if (!atRest(node)) {
        node.updateMatrix();
        from.multiply(node.matrix);
      }
      this.jointShown[j] = node.visible && (joint.parent < 0 || this.jointShown[joint.parent]);
    }
    for (const p of this.parts) {
      if (p.joint >= 0 && !this.jointShown[p.joint]) continue;
      let batch: Batch;
      const own = p.material;
      if (look === Look.Dead) batch = p.deadBatch ??= batcher.batchFor(p.geometry, deadVariant(own));
      else if (look === Look.Flash) batch = p.flashBatch ??= batcher.batchFor(p.geometry, flashVariant(own));
      else batch = p.batch ??= batcher.batchFor(p.geometry, own);
      batcher.addProduct(batch, (p.joint < 0 ? rootWorld : this.jointWorld[p.joint]).elements, p.local.elements);
    }
  }
}

// Whether a joint sits where it was built to with no turn and no scale: its matrix is then the
// identity.
function atRest(o: Object3D): boolean {
  const p = o.position, q = o.quaternion, s = o.scale;
  return p.x === 0 && p.y === 0 && p.z === 0 && q.x === 0 && q.y === 0 && q.z === 0 && q.w === 1 &&
    s.x === 1 && s.y === 1 && s.z === 1;
}
