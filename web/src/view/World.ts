// The 3D view: the core's camera, every shown model of the frame drawn through
// the batcher, the animation triggers and particle bursts of the frame, in a
// bright, high-contrast light that reads on a phone at a glance.
import {
  Color,
  Fog,
  Frustum,
  Matrix4,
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
import { grownPlace, type KindInfo, kindInfo, lookInfo, Role } from './DrawScale';
import { setPosition, setRotation, toView } from './coords';
import { addBattleLights } from './light';
import { materialShapesLook } from './models';
import { ModelView } from './ModelView';
import { drawnStep, Motion, TRANSFORM } from './Motion';
import { packVariant } from './variant';


export interface WorldLabel {
  id: number;
  spans: [string, string][];
  kind: string;
  x: number;  // canvas pixels from the left
  y: number;  // canvas pixels from the top
  scale: number;
}

// Object slots in an id (FrameSnapshot::IdOf: generation × 2^24 + slot).
const SLOTS = 2 ** 24;
// Views kept for reuse per kind at most: a crowd's worth.
const SPARE_PER_KIND = 400;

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
  // The views drawn, by the object slot of their ids (an object's id holds its slot), and all
  // of them in one list: no map looked up per model per frame.
  private bySlot: (ModelView | undefined)[] = [];
  private readonly live: ModelView[] = [];
  private readonly labels: WorldLabel[] = [];
  private readonly tmp = new Vector3();
  private readonly at = { x: 0, y: 0 };
  private clock = 0;
  // What each name code stands for to the drawing, worked out on first sight of the code.
  private readonly infos: (KindInfo | undefined)[] = [];
  // Which enemy body each model belongs to this frame, by object slot (an enemy's parts hang
  // from the same object its body does): the frame number a slot was last seen as an enemy's,
  // and the model index of the body.
  private slotFrame = new Uint32Array(4096);
  private slotBody = new Int32Array(4096);
  private partOf = new Int32Array(1024);   // by model index: the body drawing it, or -1
  private holds = new Uint8Array(1024);    // by body's model index: 1 its hat, 2 its weapon is on it
  private looks = new Float64Array(1024);  // by model index: its variant numbers packed, 0 for most
  // The parts drawn by their bodies this frame: their ids and kinds (for kindOf).
  private partIds = new Float64Array(1024);
  private readonly partKinds: KindInfo[] = [];
  private parts = 0;
  // What each model of the frame is to the drawing, by model index (worked out in belong()).
  private readonly modelInfo: KindInfo[] = [];
  private towerX = 0;
  private towerZ = 0;
  private readonly placed = new Float64Array(3);
  // The camera's view volume this frame: units outside it are not drawn.
  private readonly frustum = new Frustum();
  private readonly viewProjection = new Matrix4();
  // Views of objects gone, kept per kind for the next object of that kind.
  private readonly spare = new Map<KindInfo, ModelView[]>();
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
    private readonly pixelRatio = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO)) {
    this.renderer = new WebGLRenderer({ canvas, antialias, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(pixelRatio);
    this.scene.background = new Color('#8ec5f0');
    this.scene.fog = new Fog('#8ec5f0', 200, 330);
    addBattleLights(this.scene);
    this.batcher = new Batcher(this.scene);
    this.bursts = new Bursts(this.scene);
  }

  private sky = '#8ec5f0';
  private setSky(color: string): void {
    this.sky = color;
    (this.scene.background as Color).set(color);
    this.scene.fog?.color.set(color);
  }

  resize(width: number, height: number, view: Rect, canvasH: number): void {
    this.width = width;
    this.height = height;
    this.view = view;
    this.canvasH = canvasH;
    this.renderer.setSize(width, height, false);
    this.frame(view);
  }

  // `picture`: the rectangle the camera's picture is framed on (view/BattleFraming.ts), in the
  // view's canvas pixels; the window shows the view's part of it.
  frame(picture: Rect): void {
    const view = this.view;
    this.camera.aspect = picture.w / picture.h;
    this.camera.setViewOffset(picture.w, picture.h, view.x - picture.x,
      picture.y + picture.h - (view.y + view.h), view.w, view.h);
    this.camera.updateProjectionMatrix();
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
    this.viewProjection.multiplyMatrices(this.camera.projectionMatrix, this.camera.matrixWorldInverse);
    this.frustum.setFromProjectionMatrix(this.viewProjection);

    if (f.whole) this.infos.length = 0;  // the names' codes start afresh
    this.labelCount = 0;
    this.batcher.begin();
    this.belong(f);
    // The few models that show a look of their own (the tower's parts for the levels bought).
    const looks = f.variants;
    for (const e of looks) if (e[0] < f.models) this.looks[e[0]] = packVariant(e, 1);
    for (let i = 0; i < f.models; i++) if (this.partOf[i] < 0) this.place(f, i, gameDt);
    for (const e of looks) if (e[0] < f.models) this.looks[e[0]] = 0;
    this.dropUnseen();
    this.batcher.end();
    this.labels.length = this.labelCount;

    for (const e of f.effects) {
      if (e[0] === 'anim') {
        this.viewOf(e[1])?.trigger(e[2]);
      } else {
        grownPlace(kindInfo(e[3]), e[4], e[5], e[6], this.towerX, this.towerZ, this.placed);
        this.bursts.play(e[3], toView(this.placed[0], this.placed[1], this.placed[2], this.tmp));
      }
    }
    this.bursts.update(gameDt);
    return this.labels;
  }

  render(): void {
    this.renderer.render(this.scene, this.camera);
  }

  // What model i of the frame is to the drawing, by its name code (valid for the frame last given
  // to update).
  info(f: FrameView, i: number): KindInfo {
    const code = f.floats[i * MODEL_FLOATS + M.kind];
    let info = this.infos[code];
    if (!info) this.infos[code] = info = kindInfo(f.kind(i));
    return info;
  }

  // Which models an enemy body draws as its own joints: its hat, and its weapon and the
  // weapon's pieces while the weapon is on it (a dropped weapon falls on its own). A body comes
  // before its parts in the frame (its object is the first child of the enemy's).
  private belong(f: FrameView): void {
    const n = f.models;
    if (this.partOf.length < n) {
      this.partOf = new Int32Array(n * 2);
      this.holds = new Uint8Array(n * 2);
      this.partIds = new Float64Array(n * 2);
      this.looks = new Float64Array(n * 2);
    }
    this.parts = 0;
    const m = f.floats;
    const stamp = this.frameNo;
    for (let i = 0; i < n; i++) {
      this.partOf[i] = -1;
      const info = this.info(f, i);
      this.modelInfo[i] = info;
      if (info.role === Role.TowerFoot) {
        this.towerX = m[i * MODEL_FLOATS + M.px];
        this.towerZ = m[i * MODEL_FLOATS + M.pz];
      }
      if (info.role !== Role.EnemyBody && info.role !== Role.EnemyPart) continue;
      const parent = Math.floor(m[i * MODEL_FLOATS + M.motion] / 2);
      const own = f.ids[i] % SLOTS;
      if (Math.max(parent, own) >= this.slotFrame.length) this.growSlots(Math.max(parent, own));
      if (info.role === Role.EnemyBody) {
        this.holds[i] = 0;
        if (parent === 0) continue;
        this.slotFrame[parent] = stamp;
        this.slotBody[parent] = i;
      } else if (parent !== 0 && this.slotFrame[parent] === stamp) {
        const body = this.slotBody[parent];
        this.partOf[i] = body;
        this.holds[body] |= info.weapon ? 2 : 1;
        this.partIds[this.parts] = f.ids[i];
        this.partKinds[this.parts++] = info;
        // The weapon's own pieces hang from it.
        this.slotFrame[own] = stamp;
        this.slotBody[own] = body;
      }
    }
  }

  private viewFor(info: KindInfo, material: string): ModelView {
    const kept = this.spare.get(info)?.pop();
    if (kept) {
      kept.reuse(material);
      return kept;
    }
    const v = new ModelView(info, material);
    if (v.built.surface) this.scene.add(v.root);
    return v;
  }

  private retire(v: ModelView): void {
    // A surface and a map's ground (its look follows its material) are made afresh.
    if (v.built.surface || materialShapesLook(v.kind)) {
      if (v.built.surface) this.scene.remove(v.root);
      return;
    }
    let list = this.spare.get(v.info);
    if (!list) this.spare.set(v.info, (list = []));
    if (list.length < SPARE_PER_KIND) list.push(v);
  }

  private growSlots(slot: number): void {
    const size = Math.max(slot + 1, this.slotFrame.length * 2);
    const frames = new Uint32Array(size);
    frames.set(this.slotFrame);
    const bodies = new Int32Array(size);
    bodies.set(this.slotBody);
    this.slotFrame = frames;
    this.slotBody = bodies;
  }

  // The view drawn for an object id, if any.
  private viewOf(id: number): ModelView | undefined {
    const v = this.bySlot[id % SLOTS];
    return v && v.id === id ? v : undefined;
  }

  // Views of objects the frame no longer has go back to their kinds' spares.
  private dropUnseen(): void {
    const live = this.live;
    for (let k = live.length - 1; k >= 0; k--) {
      const v = live[k];
      if (v.seen === this.frameNo) continue;
      this.unlist(v);
      this.retire(v);
    }
  }

  private unlist(v: ModelView): void {
    const live = this.live;
    const last = live.pop()!;
    if (last !== v) {
      live[v.listed] = last;
      last.listed = v.listed;
    }
    const slot = v.id % SLOTS;
    if (this.bySlot[slot] === v) this.bySlot[slot] = undefined;
    v.listed = -1;
  }

  private place(f: FrameView, i: number, gameDt: number): void {
    const id = f.ids[i];
    // A new look is a new view: its parts are built once, when the look changes.
    const info = lookInfo(this.modelInfo[i], this.looks[i]);
    const m = f.floats;
    const at = i * MODEL_FLOATS;
    const materialCode = m[at + M.material];
    const slot = id % SLOTS;
    let v = this.bySlot[slot];
    if (!v || v.id !== id || v.info !== info || (v.materialCode !== materialCode && materialShapesLook(info.kind))) {
      // The slot's object is another now (or looks another way): its view goes.
      if (v) {
        this.unlist(v);
        this.retire(v);
      }
      v = this.viewFor(info, f.material(i));
      v.id = id;
      v.listed = this.live.length;
      this.live.push(v);
      this.bySlot[slot] = v;
    }
    v.seen = this.frameNo;
    if (v.materialCode !== materialCode) {
      v.materialCode = materialCode;
      v.setMaterial(f.material(i));
    }
    if (info.role === Role.EnemyBody) v.hold(this.holds[i]);
    // Enemies, the tower and pickups drawn larger than their bodies (view/DrawScale.ts), then
    // mirrored into the view's right-handed frame (view/coords.ts).
    const k = info.k;
    const g = this.given;
    grownPlace(info, m[at + M.px], m[at + M.py], m[at + M.pz], this.towerX, this.towerZ, this.placed);
    g[0] = this.placed[0];
    g[1] = this.placed[1];
    g[2] = -this.placed[2];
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
    } else if (v.inView(this.frustum)) {
      v.draw(this.batcher);
    }
    if (m[at + M.label] >= 0) this.label(id, info.kind, s[0], s[1], -s[2], m[at + M.sx], f.label(i)!);
  }

  private labelCount = 0;
  private label(id: number, kind: string, x: number, y: number, z: number, scale: number, spans: Span[]): void {
    // A pickup worth nothing to two decimals is not worth a number over the battle.
    if (spans.length > 0 && spans.length < 4) {
      let text = '';
      for (const run of spans) text += run[0];
      if (text.trim() === '+0.00') return;
    }
    const p = this.project(x, y, z, this.at);
    if (!p) return;
    let l = this.labels[this.labelCount];
    if (!l) this.labels[this.labelCount] = l = { id: 0, spans, kind, x: 0, y: 0, scale: 1 };
    this.labelCount++;
    l.id = id;
    l.spans = spans;
    l.kind = kind;
    l.x = p.x;
    l.y = p.y;
    l.scale = Math.max(0.2, scale);
  }

  // Where a point of the core's world is drawn, in canvas pixels from the top left; null
  // when it is behind the camera or beyond its range. (The projection already holds the
  // picture's framing: it maps the window, the view, onto -1 … 1.)
  project(x: number, y: number, z: number, out = { x: 0, y: 0 }): { x: number; y: number } | null {
    const p = toView(x, y, z, this.tmp).project(this.camera);
    if (p.z < -1 || p.z > 1) return null;
    const v = this.view;
    out.x = v.x + ((p.x + 1) / 2) * v.w;
    out.y = this.canvasH - (v.y + ((p.y + 1) / 2) * v.h);
    return out;
  }

  // Where the view draws the model of an object id (its root, between steps as drawn), in canvas
  // pixels from the top left; null when it is not drawn.
  drawnAt(id: number): { x: number; y: number } | null {
    const v = this.viewOf(id);
    return v ? this.project(v.position.x, v.position.y, -v.position.z) : null;
  }

  // The views drawn this frame (tests measure what they draw).
  drawnViews(): readonly ModelView[] {
    return this.live;
  }

  // The kind of model drawn for an object id, '' when none (tests compare it with the frame):
  // a part drawn by its enemy's body counts as drawn.
  kindOf(id: number): string {
    const v = this.viewOf(id);
    if (v) return v.info.kind;
    // A hat or weapon drawn as a joint of its enemy's body.
    for (let i = 0; i < this.parts; i++) if (this.partIds[i] === id) return this.partKinds[i].kind;
    return '';
  }

  // The look drawn for an object id: its variant numbers packed (view/variant.ts) and how many
  // meshes its model has; null when it is not drawn as a model of its own.
  lookOf(id: number): { kind: string; variant: number; meshes: number } | null {
    const v = this.viewOf(id);
    if (!v) return null;
    let meshes = 0;
    v.built.pose.traverse((o) => { if ((o as { isMesh?: boolean }).isMesh) meshes++; });
    return { kind: v.info.kind, variant: v.info.variant, meshes };
  }

  // `batches`: the draw calls of the models alone (the bursts and textured surfaces apart).
  stats(): { models: number; drawCalls: number; batches: number; triangles: number; particles: number; quality: number } {
    const r = this.renderer.info.render;
    return {
      models: this.live.length, drawCalls: r.calls, batches: this.batcher.drawCalls(), triangles: r.triangles,
      particles: this.bursts.active(), quality: this.quality,
    };
  }
}
