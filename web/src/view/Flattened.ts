// A model's meshes as a flat list, for placing every copy of a model each frame without walking
// its object tree. Only the joints the animations move (the pose, the limbs, the spinning,
// pulsing, blinking parts) have matrices worked out per frame; every other part sits at a fixed
// matrix from its nearest joint, worked out once when the model is built.
import { type Material, Matrix4, type Mesh, type Object3D } from 'three';

import type { Batch, Batcher } from './batcher';
import { deadVariant, flashVariant } from './kit';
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
  mesh: Mesh;
  joint: number;   // -1: hangs straight from the root
  local: Matrix4;  // from the joint's frame to the mesh
  batch: Batch | null;
  deadBatch: Batch | null;
  flashBatch: Batch | null;
}

const IDENTITY = new Matrix4();

export class Flattened {
  private readonly joints: Joint[] = [];
  private readonly parts: Part[] = [];
  private readonly jointWorld: Matrix4[] = [];
  private readonly jointShown: boolean[] = [];

  constructor(root: Object3D, built: Built) {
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
        this.parts.push({ mesh, joint, local: here, batch: null, deadBatch: null, flashBatch: null });
      }
      for (const c of o.children) visit(c, joint, here);
    };
    for (const c of root.children) visit(c, -1, new Matrix4());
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
      const own = p.mesh.material as Material;
      if (look === Look.Dead) batch = p.deadBatch ??= batcher.batchFor(p.mesh.geometry, deadVariant(own));
      else if (look === Look.Flash) batch = p.flashBatch ??= batcher.batchFor(p.mesh.geometry, flashVariant(own));
      else batch = p.batch ??= batcher.batchFor(p.mesh.geometry, own);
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
