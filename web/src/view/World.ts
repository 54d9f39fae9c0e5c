// The 3D view: the core's camera, every shown model of the frame drawn through
// the batcher, the animation triggers and particle bursts of the frame, in a
// bright, high-contrast light that reads on a phone at a glance.
import {
  Color,
  DirectionalLight,
  Fog,
  HemisphereLight,
  MeshBasicMaterial,
  PerspectiveCamera,
  Scene,
  Vector3,
  WebGLRenderer,
} from 'three';

import type { Frame, ModelEntry } from '../snapshot';
import { Batcher } from './batcher';
import { Bursts } from './Bursts';
import { setPosition, setRotation, toView } from './coords';
import { mapPalette, materialShapesLook } from './models';
import { ModelView } from './ModelView';

// The core lays the screen out at this size; its camera's aspect is this one.
export const REF_W = 1080;
export const REF_H = 1920;

export interface WorldLabel {
  id: number;
  spans: [string, string][];
  kind: string;
  x: number;  // reference pixels from the left
  y: number;  // reference pixels from the top
  scale: number;
}

export class World {
  readonly renderer: WebGLRenderer;
  readonly scene = new Scene();
  readonly camera = new PerspectiveCamera(60, REF_W / REF_H, 0.3, 1000);
  private readonly batcher: Batcher;
  private readonly bursts: Bursts;
  private readonly views = new Map<number, ModelView>();
  private readonly labels: WorldLabel[] = [];
  private readonly tmp = new Vector3();
  private clock = 0;
  private frameNo = 0;

  private width = 1;
  private height = 1;
  private quality = 1;

  constructor(canvas: HTMLCanvasElement, antialias = true,
    private readonly pixelRatio = Math.min(window.devicePixelRatio || 1, 2)) {
    this.renderer = new WebGLRenderer({ canvas, antialias, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(pixelRatio);
    this.scene.background = new Color('#8ec5f0');
    this.scene.fog = new Fog('#8ec5f0', 110, 190);
    this.scene.add(new HemisphereLight('#e3f2fd', '#6d5a44', 1.6));
    const sun = new DirectionalLight('#fff4e0', 2.2);
    sun.position.set(-30, 60, 25);
    this.scene.add(sun);
    this.batcher = new Batcher(this.scene);
    this.bursts = new Bursts(this.scene);
  }

  private sky = '#8ec5f0';
  private setSky(color: string): void {
    this.sky = color;
    (this.scene.background as Color).set(color);
    this.scene.fog?.color.set(color);
  }

  resize(width: number, height: number): void {
    this.width = width;
    this.height = height;
    this.renderer.setSize(width, height, false);
  }

  // Draws with fewer pixels (0.5 … 1 of the full count per side) when the device cannot keep up.
  setQuality(q: number): void {
    q = Math.max(0.5, Math.min(1, q));
    if (Math.abs(q - this.quality) < 0.01) return;
    this.quality = q;
    this.renderer.setPixelRatio(this.pixelRatio * q);
    this.renderer.setSize(this.width, this.height, false);
  }

  getQuality(): number {
    return this.quality;
  }

  // Draws one frame; dt in real seconds. Returns the floating texts to lay over the view.
  update(f: Frame, dt: number): WorldLabel[] {
    const gameDt = dt * f.speed;
    this.clock += gameDt;
    this.frameNo++;
    if (f.camera) {
      const c = f.camera;
      setPosition(this.camera, c.p[0], c.p[1], c.p[2]);
      setRotation(this.camera, c.q[0], c.q[1], c.q[2], c.q[3]);
      if (this.camera.fov !== c.fov || this.camera.near !== c.near || this.camera.far !== c.far) {
        this.camera.fov = c.fov;
        this.camera.near = c.near;
        this.camera.far = c.far;
        this.camera.updateProjectionMatrix();
      }
    }
    this.camera.updateMatrixWorld();

    this.labels.length = 0;
    this.batcher.begin();
    for (const m of f.models) this.place(m, gameDt);
    for (const [id, v] of this.views) {
      if (v.seen === this.frameNo) continue;
      if (v.built.surface) this.scene.remove(v.root);
      this.views.delete(id);
    }
    this.batcher.end();

    for (const e of f.effects) {
      if (e[0] === 'anim') {
        this.views.get(e[1])?.trigger(e[2]);
      } else {
        this.bursts.play(e[3], toView(e[4], e[5], e[6], this.tmp));
      }
    }
    this.bursts.update(gameDt);
    this.renderer.render(this.scene, this.camera);
    return this.labels;
  }

  private place(m: ModelEntry, gameDt: number): void {
    const id = m[0];
    let v = this.views.get(id);
    if (!v || v.kind !== m[1] || (materialShapesLook(m[1]) && v.material !== m[2])) {
      if (v?.built.surface) this.scene.remove(v.root);
      v = new ModelView(m[1], m[2]);
      this.views.set(id, v);
      if (v.built.surface) this.scene.add(v.root);
    }
    v.seen = this.frameNo;
    v.setMaterial(m[2]);
    // The shown map sets the sky and the haze.
    const palette = mapPalette(m[1]);
    if (palette && palette.sky !== this.sky) this.setSky(palette.sky);
    setPosition(v.root, m[3], m[4], m[5]);
    setRotation(v.root, m[6], m[7], m[8], m[9]);
    v.root.scale.set(m[10], m[11], m[12]);
    v.animate(gameDt, this.clock);
    const surface = v.built.surface;
    if (surface) {
      // Drawn by the scene itself, with the core's texture offset.
      (surface.material as MeshBasicMaterial).map?.offset.set(m[13], m[14]);
    } else {
      v.root.updateMatrixWorld(true);
      this.batcher.addTree(v.root, v.deadLook());
    }
    const spans = m[15];
    if (spans) this.label(id, m, spans);
  }

  private label(id: number, m: ModelEntry, spans: [string, string][]): void {
    const p = this.project(m[3], m[4], m[5]);
    if (!p) return;
    this.labels.push({ id, spans, kind: m[1], x: p.x, y: p.y, scale: Math.max(0.2, m[10]) });
  }

  // Where a point of the core's world is drawn, in reference pixels from the top left; null
  // when it is behind the camera or beyond its range.
  project(x: number, y: number, z: number): { x: number; y: number } | null {
    const p = toView(x, y, z, this.tmp).project(this.camera);
    if (p.z < -1 || p.z > 1) return null;
    return { x: ((p.x + 1) / 2) * REF_W, y: ((1 - p.y) / 2) * REF_H };
  }

  stats(): { models: number; drawCalls: number; triangles: number; particles: number; quality: number } {
    const r = this.renderer.info.render;
    return {
      models: this.views.size, drawCalls: r.calls, triangles: r.triangles, particles: this.bursts.active(),
      quality: this.quality,
    };
  }
}
