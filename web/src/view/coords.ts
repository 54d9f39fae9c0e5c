// The core's scene is left-handed (+Y up, +Z forward); three.js is right-handed
// (+Y up, the camera looking down -Z). Mirroring z maps one onto the other: a
// position keeps x and y and negates z, a rotation (x, y, z, w) becomes
// (-x, -y, z, w). Models are built facing -Z, the core's forward once mirrored.
import { Object3D, Quaternion, Vector3 } from 'three';

export function setPosition(o: Object3D, x: number, y: number, z: number): void {
  o.position.set(x, y, -z);
}

export function setRotation(o: Object3D, x: number, y: number, z: number, w: number): void {
  o.quaternion.set(-x, -y, z, w);
}

export function toView(x: number, y: number, z: number, out = new Vector3()): Vector3 {
  return out.set(x, y, -z);
}

export function quatToView(x: number, y: number, z: number, w: number, out = new Quaternion()): Quaternion {
  return out.set(-x, -y, z, w);
}
