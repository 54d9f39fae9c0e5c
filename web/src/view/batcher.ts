// Draws every mesh of every model through one instanced mesh per (shape,
// material) pair: a hundred enemies cost the same number of draw calls as one.
// Models are plain object trees that never join the scene; each frame their
// meshes' world matrices are copied into the instances.
import { InstancedMesh, Material, Matrix4, Mesh, Object3D, BufferGeometry, Scene } from 'three';

interface Batch {
  mesh: InstancedMesh;
  count: number;
}

export class Batcher {
  private readonly batches = new Map<string, Batch>();
  private readonly order: Batch[] = [];

  constructor(private readonly scene: Scene) {}

  begin(): void {
    for (const b of this.order) b.count = 0;
  }

  // Adds every shown mesh under `root` (whose world matrices are up to date).
  addTree(root: Object3D, dead: ((m: Material) => Material) | null): void {
    const stack: Object3D[] = [root];
    while (stack.length) {
      const o = stack.pop()!;
      if (!o.visible) continue;
      if ((o as Mesh).isMesh) {
        const mesh = o as Mesh;
        const mat = mesh.material as Material;
        this.add(mesh.geometry, dead ? dead(mat) : mat, mesh.matrixWorld);
      }
      const kids = o.children;
      for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
    }
  }

  add(geometry: BufferGeometry, material: Material, matrix: Matrix4): void {
    const key = `${geometry.id}:${material.id}`;
    let b = this.batches.get(key);
    if (!b) {
      b = { mesh: this.make(geometry, material, 64), count: 0 };
      this.batches.set(key, b);
      this.order.push(b);
    }
    if (b.count === b.mesh.instanceMatrix.count) this.grow(b);
    b.mesh.setMatrixAt(b.count++, matrix);
  }

  end(): void {
    for (const b of this.order) {
      b.mesh.count = b.count;
      b.mesh.visible = b.count > 0;
      b.mesh.instanceMatrix.needsUpdate = true;
    }
  }

  drawCalls(): number {
    return this.order.filter((b) => b.count > 0).length;
  }

  private make(geometry: BufferGeometry, material: Material, capacity: number): InstancedMesh {
    const m = new InstancedMesh(geometry, material, capacity);
    m.frustumCulled = false;
    m.count = 0;
    // Transparent looks draw after the solid ones.
    m.renderOrder = material.transparent ? 1 : 0;
    this.scene.add(m);
    return m;
  }

  private grow(b: Batch): void {
    const old = b.mesh;
    const bigger = this.make(old.geometry, old.material as Material, old.instanceMatrix.count * 2);
    (bigger.instanceMatrix.array as Float32Array).set(old.instanceMatrix.array as Float32Array);
    this.scene.remove(old);
    old.dispose();
    b.mesh = bigger;
  }
}
