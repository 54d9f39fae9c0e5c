// Draws every mesh of every model through one instanced mesh per (shape,
// material) pair: a hundred enemies cost the same number of draw calls as one.
// Models are plain object trees that never join the scene; each frame their
// meshes' world matrices are copied into the instances (view/Flattened.ts works them out).
import { InstancedMesh, Material, Matrix4, BufferGeometry, Scene } from 'three';

// Stays the same object when its instanced mesh grows, so models may keep it.
export interface Batch {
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

  add(geometry: BufferGeometry, material: Material, matrix: Matrix4): void {
    this.addTo(this.batchFor(geometry, material), matrix);
  }

  // The batch of a (shape, material) pair, made on first use.
  batchFor(geometry: BufferGeometry, material: Material): Batch {
    const key = `${geometry.id}:${material.id}`;
    let b = this.batches.get(key);
    if (!b) {
      b = { mesh: this.make(geometry, material, 64), count: 0 };
      this.batches.set(key, b);
      this.order.push(b);
    }
    return b;
  }

  addTo(b: Batch, matrix: Matrix4): void {
    if (b.count === b.mesh.instanceMatrix.count) this.grow(b);
    matrix.toArray(b.mesh.instanceMatrix.array as Float32Array, b.count++ * 16);
  }

  // Adds the product of two affine matrices (column-major elements, last row 0 0 0 1; the first
  // from `at` in its array), written straight into the batch: no matrix object, no copy, a
  // quarter of the multiplications.
  addProduct(b: Batch, m: Float64Array, at: number, l: Float64Array): void {
    if (b.count === b.mesh.instanceMatrix.count) this.grow(b);
    const o = b.mesh.instanceMatrix.array as Float32Array;
    const k = b.count++ * 16;
    const a0 = m[at], a1 = m[at + 1], a2 = m[at + 2], a4 = m[at + 4], a5 = m[at + 5], a6 = m[at + 6];
    const a8 = m[at + 8], a9 = m[at + 9], a10 = m[at + 10];
    for (let c = 0; c < 12; c += 4) {
      const x = l[c], y = l[c + 1], z = l[c + 2];
      o[k + c] = a0 * x + a4 * y + a8 * z;
      o[k + c + 1] = a1 * x + a5 * y + a9 * z;
      o[k + c + 2] = a2 * x + a6 * y + a10 * z;
    }
    const x = l[12], y = l[13], z = l[14];
    o[k + 12] = a0 * x + a4 * y + a8 * z + m[at + 12];
    o[k + 13] = a1 * x + a5 * y + a9 * z + m[at + 13];
    o[k + 14] = a2 * x + a6 * y + a10 * z + m[at + 14];
    // The last row stays 0 0 0 1 as every instance starts (an instanced mesh's matrices are made
    // the identity, and a grown batch keeps them so): only the affine part is written.
  }

  // Adds an affine matrix (column-major, from `at` in its array) as it is.
  addMatrix(b: Batch, m: Float64Array, at: number): void {
    if (b.count === b.mesh.instanceMatrix.count) this.grow(b);
    const o = b.mesh.instanceMatrix.array as Float32Array;
    const k = b.count++ * 16;
    o[k] = m[at]; o[k + 1] = m[at + 1]; o[k + 2] = m[at + 2];
    o[k + 4] = m[at + 4]; o[k + 5] = m[at + 5]; o[k + 6] = m[at + 6];
    o[k + 8] = m[at + 8]; o[k + 9] = m[at + 9]; o[k + 10] = m[at + 10];
    o[k + 12] = m[at + 12]; o[k + 13] = m[at + 13]; o[k + 14] = m[at + 14];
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
