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

import { M, MODEL_FLOATS, type FrameView } from '../FrameReader';
import type { Span } from '../snapshot';
import { Batcher } from './batcher';
import type { Rect } from './BattleFraming';
import { Bursts } from './Bursts';
import { drawScale, EnemyGrowth } from './DrawScale';
import { setPosition, setRotation, toView } from './coords';
import { materialShapesLook } from './models';
import { ModelView } from './ModelView';


export interface WorldLabel {
  id: number;
  spans: [string, string][];
  kind: string;
  x: number;  // canvas pixels from the left
  y: number;  // canvas pixels from the top
  scale: number;
}

// The pixel ratio a page asks for with ?pr= (tests and people tuning a slow phone): a number, held
// within [MIN_PIXEL_RATIO, MAX_PIXEL_RATIO] so that the canvas is never 0 pixels wide nor
// millions; anything else (absent, "NaN", text) leaves the device's own.
export const MIN_PIXEL_RATIO = 0.25;
export const MAX_PIXEL_RATIO = 4;
export function pixelRatioParam(text: string | null): number | undefined {
  if (text === null || text.trim() === '') return undefined;
  const v = Number(text);
  if (!Number.isFinite(v)) return undefined;
  return Math.min(MAX_PIXEL_RATIO, Math.max(MIN_PIXEL_RATIO, v));
}

export class World {
  readonly renderer: WebGLRenderer;
  readonly scene = new Scene();
  readonly camera = new PerspectiveCamera(60, 1080 / 1920, 0.3, 1000);
  private readonly batcher: Batcher;
  private readonly bursts: Bursts;
  private readonly views = new Map<number, ModelView>();
  private readonly labels: WorldLabel[] = [];
  private readonly tmp = new Vector3();
  private readonly growth = new EnemyGrowth();
  private readonly grown: (Float64Array | null)[] = [];
  private clock = 0;
  private frameNo = 0;

  private width = 1;
  private height = 1;
  // The view's rectangle in the widgets' canvas (origin bottom left) and the canvas's height.
  private view: Rect = { x: 0, y: 0, w: 1080, h: 1920 };
  private canvasH = 1920;
  private quality = 1;

  constructor(canvas: HTMLCanvasElement, antialias = true,
    private readonly pixelRatio = Math.min(window.devicePixelRatio || 1, 2)) {
    this.renderer = new WebGLRenderer({ canvas, antialias, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(pixelRatio);
    this.scene.background = new Color('#8ec5f0');
    this.scene.fog = new Fog('#8ec5f0', 200, 330);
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

  // `picture`: the rectangle the camera's picture is framed on (view/BattleFraming.ts), in the same
  // canvas pixels; the window shows the view's part of it.
  resize(width: number, height: number, view: Rect, canvasH: number, picture: Rect = view): void {
    this.width = width;
    this.height = height;
    this.view = view;
    this.canvasH = canvasH;
    this.camera.aspect = picture.w / picture.h;
    this.camera.setViewOffset(picture.w, picture.h, view.x - picture.x,
      picture.y + picture.h - (view.y + view.h), view.w, view.h);
    this.camera.updateProjectionMatrix();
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

  // Sets the view to one frame; dt in real seconds. Returns the floating texts to lay over the
  // view. render() draws it.
  update(f: FrameView, dt: number): WorldLabel[] {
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
    this.growth.place(f, this.grown);
    for (let i = 0; i < f.models; i++) this.place(f, i, gameDt);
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
    return this.labels;
  }

  render(): void {
    this.renderer.render(this.scene, this.camera);
  }

  private place(f: FrameView, i: number, gameDt: number): void {
    const id = f.ids[i];
    const kind = f.kind(i);
    const material = f.material(i);
    const m = f.floats;
    const at = i * MODEL_FLOATS;
    let v = this.views.get(id);
    if (!v || v.kind !== kind || (materialShapesLook(kind) && v.material !== material)) {
      if (v?.built.surface) this.scene.remove(v.root);
      v = new ModelView(kind, material);
      this.views.set(id, v);
      if (v.built.surface) this.scene.add(v.root);
    }
    v.seen = this.frameNo;
    v.setMaterial(material);
    // Enemies and pickups drawn larger than their bodies (view/DrawScale.ts), then mirrored into
    // the view's right-handed frame (view/coords.ts).
    const grown = this.grown[i];
    const k = drawScale(kind);
    const px = grown ? grown[0] : m[at + M.px];
    const py = grown ? grown[1] : m[at + M.py];
    const pz = grown ? grown[2] : m[at + M.pz];
    v.place(px, py, -pz, -m[at + M.qx], -m[at + M.qy], m[at + M.qz], m[at + M.qw],
      m[at + M.sx] * k, m[at + M.sy] * k, m[at + M.sz] * k);
    // The shown map sets the sky and the haze.
    if (v.palette && v.palette.sky !== this.sky) this.setSky(v.palette.sky);
    v.animate(gameDt, this.clock);
    const surface = v.built.surface;
    if (surface) {
      // Drawn by the scene itself, with the core's texture offset.
      (surface.material as MeshBasicMaterial).map?.offset.set(m[at + M.u], m[at + M.v]);
    } else {
      v.draw(this.batcher);
    }
    const spans = f.label(i);
    if (spans) this.label(id, kind, m[at + M.px], m[at + M.py], m[at + M.pz], m[at + M.sx], spans);
  }

  private label(id: number, kind: string, x: number, y: number, z: number, scale: number, spans: Span[]): void {
    // A pickup worth nothing to two decimals is not worth a number over the battle.
    if (spans.length > 0 && spans.map((s) => s[0]).join('').trim() === '+0.00') return;
    const p = this.project(x, y, z);
    if (!p) return;
    this.labels.push({ id, spans, kind, x: p.x, y: p.y, scale: Math.max(0.2, scale) });
  }

  // Where a point of the core's world is drawn, in canvas pixels from the top left; null
  // when it is behind the camera or beyond its range. (The projection already holds the
  // picture's framing: it maps the window, the view, onto -1 … 1.)
  project(x: number, y: number, z: number): { x: number; y: number } | null {
    const p = toView(x, y, z, this.tmp).project(this.camera);
    if (p.z < -1 || p.z > 1) return null;
    const v = this.view;
    return { x: v.x + ((p.x + 1) / 2) * v.w, y: this.canvasH - (v.y + ((p.y + 1) / 2) * v.h) };
  }

  // The kind of model drawn for an object id, '' when none (tests compare it with the frame).
  kindOf(id: number): string {
    return this.views.get(id)?.kind ?? '';
  }

  stats(): { models: number; drawCalls: number; triangles: number; particles: number; quality: number } {
    const r = this.renderer.info.render;
    return {
      models: this.views.size, drawCalls: r.calls, triangles: r.triangles, particles: this.bursts.active(),
      quality: this.quality,
    };
  }
}
