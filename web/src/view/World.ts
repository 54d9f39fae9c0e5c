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
import { drawnStep, Motion, TRANSFORM } from './Motion';


export interface WorldLabel {
  id: number;
  spans: [string, string][];
  kind: string;
  x: number;  // canvas pixels from the left
  y: number;  // canvas pixels from the top
  scale: number;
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
  // The frame's point between the last two fixed steps (view/Motion.ts), and the transforms handed
  // to and taken from the motions, reused every frame.
  private drawn = 0;
  private step = 0;
  private readonly given = new Float64Array(TRANSFORM);
  private readonly shown = new Float64Array(TRANSFORM);
  private readonly cameraMotion = new Motion();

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
    this.step = f.step;
    this.drawn = drawnStep(this.step, f.sub);
    if (f.camera) {
      const c = f.camera;
      const g = this.given;
      g[0] = c.p[0]; g[1] = c.p[1]; g[2] = c.p[2];
      g[3] = c.q[0]; g[4] = c.q[1]; g[5] = c.q[2]; g[6] = c.q[3];
      g[7] = g[8] = g[9] = 1;
      this.cameraMotion.receive(g, 0, this.step, c.each === 1);
      const s = this.shown;
      this.cameraMotion.sample(this.drawn, s);
      setPosition(this.camera, s[0], s[1], s[2]);
      setRotation(this.camera, s[3], s[4], s[5], s[6]);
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
    const g = this.given;
    g[0] = grown ? grown[0] : m[at + M.px];
    g[1] = grown ? grown[1] : m[at + M.py];
    g[2] = -(grown ? grown[2] : m[at + M.pz]);
    g[3] = -m[at + M.qx]; g[4] = -m[at + M.qy]; g[5] = m[at + M.qz]; g[6] = m[at + M.qw];
    g[7] = m[at + M.sx] * k; g[8] = m[at + M.sy] * k; g[9] = m[at + M.sz] * k;
    // Drawn between its last two stepped places, at the frame's point in the step.
    v.motion.receive(g, 0, this.step, (m[at + M.motion] & 1) === 1);
    const s = this.shown;
    v.motion.sample(this.drawn, s);
    v.place(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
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
    if (spans) this.label(id, kind, s[0], s[1], -s[2], m[at + M.sx], spans);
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

  // Where the view draws the model of an object id (its root, between steps as drawn), in canvas
  // pixels from the top left; null when it is not drawn.
  drawnAt(id: number): { x: number; y: number } | null {
    const v = this.views.get(id);
    return v ? this.project(v.position.x, v.position.y, -v.position.z) : null;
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
