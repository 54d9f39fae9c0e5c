// The building blocks of every model: a handful of unit shapes and one material
// per look, shared by everything, so that the batcher can draw all copies of a
// (shape, material) pair in one call however many enemies are on the field.
import {
  AdditiveBlending,
  BoxGeometry,
  BufferAttribute,
  BufferGeometry,
  CircleGeometry,
  Color,
  ConeGeometry,
  CylinderGeometry,
  DodecahedronGeometry,
  Group,
  IcosahedronGeometry,
  Material,
  Mesh,
  MeshBasicMaterial,
  MeshLambertMaterial,
  Object3D,
  OctahedronGeometry,
  SphereGeometry,
  TorusGeometry,
} from 'three';

import { bakedLight } from './light';

export type Shape =
  | 'box' | 'sphere' | 'hemisphere' | 'cylinder' | 'cylinder8' | 'cone' | 'cone4'
  | 'torus' | 'ring' | 'octa' | 'ico' | 'rock' | 'disc' | 'blob' | 'dome' | 'lump';

const shapes = new Map<Shape, BufferGeometry>();

// How models are lit. 'lit': real lights (per-pixel Lambert). 'baked': each shape carries its own
// shading in vertex colours (tops bright, undersides dark) and draws unlit, which costs a fraction
// on weak and software renderers.
export type Shading = 'lit' | 'baked';
let shading: Shading = 'baked';
export function setShading(s: Shading): void {
  shading = s;
}

// The battle's key and fill light on every face (view/light.ts), as the lit scene's lights give it.
function bakeShading(g: BufferGeometry): void {
  const n = g.getAttribute('normal');
  const colors = new Float32Array(n.count * 3);
  for (let i = 0; i < n.count; i++) bakedLight(n.getX(i), n.getY(i), n.getZ(i), colors, i * 3);
  g.setAttribute('color', new BufferAttribute(colors, 3));
}

// Unit shapes: a box of side 1, spheres and cylinders of diameter 1 and height 1
// centred on their origin, a torus of radius 0.5 lying flat.
export function shape(s: Shape): BufferGeometry {
  let g = shapes.get(s);
  if (g) return g;
  switch (s) {
    case 'box': g = new BoxGeometry(1, 1, 1); break;
    case 'sphere': g = new SphereGeometry(0.5, 9, 6); break;
    case 'hemisphere': g = new SphereGeometry(0.5, 10, 5, 0, Math.PI * 2, 0, Math.PI / 2); break;
    case 'cylinder': g = new CylinderGeometry(0.5, 0.5, 1, 12); break;
    case 'cylinder8': g = new CylinderGeometry(0.5, 0.5, 1, 8); break;
    case 'cone': g = new ConeGeometry(0.5, 1, 10); break;
    case 'cone4': g = new ConeGeometry(0.5, 1, 4); break;
    case 'torus': g = new TorusGeometry(0.5, 0.06, 6, 28).rotateX(Math.PI / 2); break;
    case 'ring': g = new TorusGeometry(0.5, 0.02, 4, 48).rotateX(Math.PI / 2); break;
    case 'octa': g = new OctahedronGeometry(0.5, 0); break;
    case 'ico': g = new IcosahedronGeometry(0.5, 0); break;
    case 'rock': g = new DodecahedronGeometry(0.5, 0); break;
    case 'disc': g = new CylinderGeometry(0.5, 0.5, 1, 32); break;
    // Cheap shapes for what is drawn a hundred times: a shadow, a helmet, a mound.
    case 'blob': g = new CircleGeometry(0.5, 10).rotateX(-Math.PI / 2); break;
    case 'dome': g = new SphereGeometry(0.5, 7, 3, 0, Math.PI * 2, 0, Math.PI / 2); break;
    case 'lump': g = new SphereGeometry(0.5, 7, 4); break;
  }
  bakeShading(g);
  shapes.set(s, g);
  return g;
}

export interface Look {
  color: string;
  emissive?: string;    // lit from within (glows, lava, energy)
  glow?: number;        // additive and see-through, this opaque (0..1)
  opacity?: number;     // see-through, normal blending
}

const looks = new Map<string, Material>();

export function material(look: Look | string): Material {
  const l: Look = typeof look === 'string' ? { color: look } : look;
  const key = `${l.color}|${l.emissive ?? ''}|${l.glow ?? ''}|${l.opacity ?? ''}`;
  let m = looks.get(key);
  if (m) return m;
  if (l.glow !== undefined) {
    m = new MeshBasicMaterial({
      color: new Color(l.color), transparent: true, opacity: l.glow, blending: AdditiveBlending, depthWrite: false,
    });
  } else if (shading === 'baked') {
    // Things that glow from within are not shaded.
    const bm = new MeshBasicMaterial({ color: new Color(l.color), vertexColors: !l.emissive });
    if (l.opacity !== undefined) {
      bm.transparent = true;
      bm.opacity = l.opacity;
      bm.depthWrite = false;
    }
    m = bm;
  } else {
    const lm = new MeshLambertMaterial({ color: new Color(l.color) });
    if (l.emissive) lm.emissive = new Color(l.emissive);
    if (l.opacity !== undefined) {
      lm.transparent = true;
      lm.opacity = l.opacity;
      lm.depthWrite = false;
    }
    m = lm;
  }
  m.userData.look = l;
  looks.set(key, m);
  return m;
}

// The same material seen through the death material: dark and dull.
const deadLooks = new Map<Material, Material>();
export function deadVariant(m: Material): Material {
  let d = deadLooks.get(m);
  if (d) return d;
  const l = m.userData.look as Look | undefined;
  if (!l || l.glow !== undefined) {
    d = m;
  } else {
    const c = new Color(l.color).multiplyScalar(0.22);
    d = material({ color: `#${c.getHexString()}`, opacity: l.opacity });
  }
  deadLooks.set(m, d);
  return d;
}

// The same material lit up by a hit: most of the way to white.
const flashLooks = new Map<Material, Material>();
export function flashVariant(m: Material): Material {
  let d = flashLooks.get(m);
  if (d) return d;
  const l = m.userData.look as Look | undefined;
  if (!l || l.glow !== undefined || l.opacity !== undefined) {
    d = m;
  } else {
    const c = new Color(l.color).lerp(new Color('#ffffff'), 0.75);
    d = material({ color: `#${c.getHexString()}`, emissive: '#ffffff' });
  }
  flashLooks.set(m, d);
  return d;
}

export type V3 = [number, number, number];

// A mesh of a unit shape, placed, sized and turned (degrees) under a parent.
export function part(parent: Object3D, s: Shape, look: Look | string, pos: V3, size: V3, rotDeg?: V3): Mesh {
  const m = new Mesh(shape(s), material(look));
  m.position.set(pos[0], pos[1], pos[2]);
  m.scale.set(size[0], size[1], size[2]);
  if (rotDeg) m.rotation.set(rotDeg[0] * DEG, rotDeg[1] * DEG, rotDeg[2] * DEG);
  parent.add(m);
  return m;
}

// An empty group at a point: a joint that animations turn (a hip, a shoulder).
export function joint(parent: Object3D, pos: V3, name?: string): Group {
  const g = new Group();
  g.position.set(pos[0], pos[1], pos[2]);
  if (name) g.name = name;
  parent.add(g);
  return g;
}

export const DEG = Math.PI / 180;
