// Particle plays as short bursts: sparks, blood, smoke and debris thrown from a
// point, plus an expanding flash ring or ball for the big ones (explosions,
// shockwaves, the knockback). One point cloud holds every particle.
import {
  AdditiveBlending,
  BufferAttribute,
  BufferGeometry,
  Color,
  Mesh,
  MeshBasicMaterial,
  Points,
  Scene,
  ShaderMaterial,
  Vector3,
} from 'three';

import { shape } from './kit';

interface Style {
  colors: string[];
  count: number;
  speed: number;
  up: number;       // extra upward speed
  gravity: number;
  life: number;
  size: number;
  flash?: { shape: 'ring' | 'ball'; color: string; radius: number; life: number };
}

const STYLES: Record<string, Style> = {
  'fx.blood': { colors: ['#d50000', '#b71c1c'], count: 14, speed: 3, up: 2, gravity: 12, life: 0.55, size: 0.28 },
  'fx.smoke': { colors: ['#9e9e9e', '#cfd8dc'], count: 8, speed: 0.8, up: 1.5, gravity: -0.5, life: 0.9, size: 0.6 },
  'fx.hit.small': { colors: ['#ffab40', '#ffe57f'], count: 10, speed: 4, up: 1, gravity: 8, life: 0.35, size: 0.25 },
  'fx.hit.big': {
    colors: ['#ff6d00', '#ffd740', '#ffffff'], count: 26, speed: 6, up: 2, gravity: 8, life: 0.6, size: 0.4,
    flash: { shape: 'ball', color: '#ffab40', radius: 2.2, life: 0.35 },
  },
  'fx.tank.blast': {
    colors: ['#ff3d00', '#ffab00', '#424242'], count: 34, speed: 7, up: 3, gravity: 7, life: 0.8, size: 0.5,
    flash: { shape: 'ball', color: '#ff6d00', radius: 3, life: 0.45 },
  },
  'fx.explosion': {
    colors: ['#ff3d00', '#ffd600', '#616161'], count: 44, speed: 8, up: 4, gravity: 8, life: 0.9, size: 0.55,
    flash: { shape: 'ball', color: '#ff9100', radius: 3.5, life: 0.5 },
  },
  'fx.spawn': {
    colors: ['#b388ff', '#ffffff'], count: 22, speed: 1.5, up: 4, gravity: -1, life: 0.8, size: 0.35,
    flash: { shape: 'ring', color: '#b388ff', radius: 2.2, life: 0.6 },
  },
  'fx.upgrade': {
    colors: ['#69f0ae', '#ffd740', '#ffffff'], count: 40, speed: 2.5, up: 6, gravity: -1, life: 1.1, size: 0.4,
    flash: { shape: 'ring', color: '#69f0ae', radius: 4.5, life: 0.8 },
  },
  'fx.pickup': {
    colors: ['#69f0ae', '#ffffff'], count: 22, speed: 2, up: 4, gravity: -1, life: 0.9, size: 0.35,
    flash: { shape: 'ring', color: '#69f0ae', radius: 1.8, life: 0.6 },
  },
  'fx.knockback': {
    colors: ['#40c4ff', '#e1f5fe'], count: 30, speed: 9, up: 0.5, gravity: 0, life: 0.5, size: 0.35,
    flash: { shape: 'ring', color: '#40c4ff', radius: 6, life: 0.45 },
  },
  'fx.shockwave': {
    colors: ['#ff9100', '#ffe0b2'], count: 30, speed: 8, up: 0.5, gravity: 0, life: 0.5, size: 0.35,
    flash: { shape: 'ring', color: '#ff9100', radius: 5, life: 0.45 },
  },
  'fx.muzzle': { colors: ['#ffea00', '#ffffff'], count: 5, speed: 3, up: 0, gravity: 0, life: 0.12, size: 0.3 },
  'fx.muzzle.enemy': { colors: ['#ffab40'], count: 4, speed: 2.5, up: 0, gravity: 0, life: 0.12, size: 0.25 },
  'fx.rapidfire': { colors: ['#ff3d00', '#ffd740'], count: 24, speed: 3, up: 3, gravity: 0, life: 0.7, size: 0.35 },
  'fx.capacitor': { colors: ['#80d8ff', '#ffffff'], count: 24, speed: 4, up: 1, gravity: 0, life: 0.5, size: 0.3 },
};
const ORB_BURST: Style = {
  colors: ['#18ffff', '#ffffff'], count: 20, speed: 4, up: 1, gravity: 2, life: 0.5, size: 0.35,
  flash: { shape: 'ball', color: '#18ffff', radius: 1.8, life: 0.3 },
};
const DEFAULT: Style = { colors: ['#ffffff', '#ffe082'], count: 12, speed: 3, up: 2, gravity: 4, life: 0.5, size: 0.3 };

const MAX = 4000;

const vertex = `
attribute float size;
attribute vec4 tint;
varying vec4 vTint;
void main() {
  vTint = tint;
  vec4 mv = modelViewMatrix * vec4(position, 1.0);
  gl_PointSize = size * (900.0 / -mv.z);
  gl_Position = projectionMatrix * mv;
}`;
const fragment = `
varying vec4 vTint;
void main() {
  vec2 d = gl_PointCoord - vec2(0.5);
  float r = dot(d, d);
  if (r > 0.25) discard;
  gl_FragColor = vec4(vTint.rgb, vTint.a * (1.0 - r * 3.0));
}`;

interface Flash {
  mesh: Mesh;
  t: number;
  life: number;
  radius: number;
  ring: boolean;
}

export class Bursts {
  private readonly pos = new Float32Array(MAX * 3);
  private readonly vel = new Float32Array(MAX * 3);
  private readonly tint = new Float32Array(MAX * 4);
  private readonly size = new Float32Array(MAX);
  private readonly age = new Float32Array(MAX);
  private readonly life = new Float32Array(MAX);
  private readonly grav = new Float32Array(MAX);
  private count = 0;
  private readonly geometry = new BufferGeometry();
  private readonly flashes: Flash[] = [];
  private readonly color = new Color();

  constructor(private readonly scene: Scene) {
    this.geometry.setAttribute('position', new BufferAttribute(this.pos, 3));
    this.geometry.setAttribute('tint', new BufferAttribute(this.tint, 4));
    this.geometry.setAttribute('size', new BufferAttribute(this.size, 1));
    const points = new Points(
      this.geometry,
      new ShaderMaterial({
        vertexShader: vertex, fragmentShader: fragment, transparent: true, depthWrite: false, blending: AdditiveBlending,
      }),
    );
    points.frustumCulled = false;
    points.renderOrder = 2;
    scene.add(points);
  }

  active(): number {
    return this.count;
  }

  // A burst of the effect kind at a point in view space.
  play(kind: string, at: Vector3): void {
    const st = STYLES[kind] ?? (kind.endsWith('.burst') ? ORB_BURST : DEFAULT);
    for (let i = 0; i < st.count && this.count < MAX; i++) {
      const n = this.count++;
      const a = Math.random() * Math.PI * 2;
      const e = (Math.random() - 0.3) * Math.PI * 0.5;
      const sp = st.speed * (0.5 + Math.random() * 0.7);
      this.pos.set([at.x, at.y, at.z], n * 3);
      this.vel.set([Math.cos(a) * Math.cos(e) * sp, Math.sin(e) * sp + st.up * Math.random(),
        Math.sin(a) * Math.cos(e) * sp], n * 3);
      this.color.set(st.colors[i % st.colors.length]);
      this.tint.set([this.color.r, this.color.g, this.color.b, 1], n * 4);
      this.size[n] = st.size * (0.7 + Math.random() * 0.6);
      this.age[n] = 0;
      this.life[n] = st.life * (0.7 + Math.random() * 0.5);
      this.grav[n] = st.gravity;
    }
    if (st.flash) this.flash(st.flash, at);
  }

  private flash(f: NonNullable<Style['flash']>, at: Vector3): void {
    let slot = this.flashes.find((x) => x.t >= x.life);
    if (!slot) {
      const mesh = new Mesh(shape(f.shape === 'ring' ? 'torus' : 'sphere'),
        new MeshBasicMaterial({ transparent: true, blending: AdditiveBlending, depthWrite: false }));
      mesh.renderOrder = 2;
      this.scene.add(mesh);
      slot = { mesh, t: 0, life: 0, radius: 1, ring: true };
      this.flashes.push(slot);
    }
    slot.mesh.geometry = shape(f.shape === 'ring' ? 'torus' : 'sphere');
    (slot.mesh.material as MeshBasicMaterial).color.set(f.color);
    slot.mesh.position.copy(at);
    if (f.shape === 'ring') slot.mesh.position.y = Math.max(0.2, at.y - 0.5);
    slot.t = 0;
    slot.life = f.life;
    slot.radius = f.radius;
    slot.ring = f.shape === 'ring';
    slot.mesh.visible = true;
  }

  // dt in game seconds.
  update(dt: number): void {
    let n = 0;
    for (let i = 0; i < this.count; i++) {
      const age = this.age[i] + dt;
      if (age >= this.life[i]) continue;
      if (n !== i) this.move(i, n);
      this.age[n] = age;
      this.vel[n * 3 + 1] -= this.grav[n] * dt;
      this.pos[n * 3] += this.vel[n * 3] * dt;
      this.pos[n * 3 + 1] = Math.max(0.05, this.pos[n * 3 + 1] + this.vel[n * 3 + 1] * dt);
      this.pos[n * 3 + 2] += this.vel[n * 3 + 2] * dt;
      this.tint[n * 4 + 3] = 1 - age / this.life[n];
      n++;
    }
    this.count = n;
    this.geometry.setDrawRange(0, n);
    for (const name of ['position', 'tint', 'size']) this.geometry.getAttribute(name).needsUpdate = true;

    for (const f of this.flashes) {
      if (f.t >= f.life) {
        f.mesh.visible = false;
        continue;
      }
      f.t += dt;
      const k = Math.min(1, f.t / f.life);
      const r = f.radius * 2 * (0.2 + 0.8 * Math.sqrt(k));
      f.mesh.scale.set(r, f.ring ? 4 : r, r);
      (f.mesh.material as MeshBasicMaterial).opacity = 0.85 * (1 - k);
    }
  }

  private move(from: number, to: number): void {
    this.pos.copyWithin(to * 3, from * 3, from * 3 + 3);
    this.vel.copyWithin(to * 3, from * 3, from * 3 + 3);
    this.tint.copyWithin(to * 4, from * 4, from * 4 + 4);
    this.size[to] = this.size[from];
    this.life[to] = this.life[from];
    this.grav[to] = this.grav[from];
  }
}
