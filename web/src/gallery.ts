// Every model kind from its four sides (front, right, back, left), each with its
// name: the page for checking that each kind reads at a glance and that every side
// of it is finished (index.html?gallery). Drawn with the battle's own light.
import { Color, Object3D, OrthographicCamera, Scene, Vector3, WebGLRenderer } from 'three';

import { addBattleLights } from './view/light';
import { buildModel, TOP_BAND } from './view/models';
import { packVariant } from './view/variant';

export const KINDS = [
  'tower', 'tower.part0', 'tower.part1', 'tower.part2', 'tower.part3', 'gun', 'gunner', 'gun.weapon', 'gun.lobby',
  'enemy.melee', 'enemy.shooter', 'enemy.tank', 'enemy.shotgun', 'enemy.specialMelee', 'enemy.boss', 'enemy.sniper',
  'enemy.melee.hat', 'enemy.shooter.hat', 'enemy.shotgun.hat', 'enemy.specialMelee.hat', 'enemy.boss.hat',
  'enemy.sniper.hat', 'enemy.melee.weapon.blade', 'enemy.shooter.weapon.blade', 'enemy.shotgun.weapon.blade',
  'enemy.specialMelee.weapon.blade', 'enemy.boss.weapon.blade', 'enemy.sniper.weapon.blade',
  'enemy.tank.tracks', 'enemy.tank.hull', 'enemy.tank.turret',
  'bullet.gun', 'bullet.enemy', 'bullet.tank', 'bullet.case', 'drop.coin', 'drop.thunder', 'kit', 'mine',
  'helicopter', 'helicopter.rotor', 'orb', 'orb.glow', 'lightningball', 'lightningball.glow', 'deathray', 'wings',
  'ankh', 'fence', 'ring.knockback', 'ring.shockwave', 'fx.muzzle', 'fx.rapidfire', 'fx.capacitor', 'fx.quicksand',
  'something.unknown',
];

// The tower's models once more at every band of the levels bought (every line at that band), so
// that each band's parts can be checked.
const BANDED = ['tower', 'tower.part0', 'tower.part1', 'tower.part2', 'tower.part3', 'gun.weapon'];
interface Cell {
  kind: string;
  variant: number;  // packed (view/variant.ts)
  name: string;
}
export const CELLS: Cell[] = [
  ...KINDS.map((kind) => ({ kind, variant: 0, name: kind })),
  ...Array.from({ length: TOP_BAND }, (_, b) => BANDED.map((kind) => {
    const band = b + 1;
    return { kind, variant: packVariant([band, band, band, band]), name: `${kind} ×${band}` };
  })).flat(),
];

const SIDES = ['front', 'right', 'back', 'left'];

export function showGallery(root: HTMLElement): void {
  root.innerHTML = '';
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'position:fixed;inset:0;width:100%;height:100%';
  root.appendChild(canvas);
  const labels = document.createElement('div');
  labels.style.cssText = 'position:fixed;inset:0;pointer-events:none;font:12px sans-serif;color:#fff';
  root.appendChild(labels);
  const renderer = new WebGLRenderer({ canvas, antialias: true });
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  const scene = new Scene();
  scene.background = new Color('#5d8bb5');
  addBattleLights(scene);
  // Seen a little from above, without perspective, so every cell is drawn at one size.
  const camera = new OrthographicCamera(-1, 1, 1, -1, 0.1, 2000);
  // Each kind in a cell of its own: its four sides side by side, its name under them.
  const perRow = 4;
  const side = 3.4;
  const cellW = side * 4 + 3;
  const cellH = 7;
  const items: { o: Object3D; el: HTMLDivElement | null; kind: string; variant: number }[] = [];
  const rows = Math.ceil(CELLS.length / perRow);
  // What each cell shows, for tests: its kind, look and how many meshes its model has.
  const shown: { kind: string; variant: number; name: string; meshes: number }[] = [];
  CELLS.forEach(({ kind, variant, name }, i) => {
    const cx = ((i % perRow) - (perRow - 1) / 2) * cellW;
    // Rows stand one above the other, as on shelves.
    const cy = -Math.floor(i / perRow) * cellH;
    SIDES.forEach((_, s) => {
      const o = new Object3D();
      o.position.set(cx + (s - 1.5) * side, cy, 0);
      // Models face -Z; the camera looks at them from +Z: the first copy turned to face it.
      o.rotation.y = Math.PI + (s * Math.PI) / 2;
      const model = buildModel(kind, '', variant).pose;
      // Big models (the tower's base, the helicopter) drawn to fit their cell.
      o.add(model);
      o.updateMatrixWorld(true);
      scene.add(o);
      let el: HTMLDivElement | null = null;
      if (s === 0) {
        el = document.createElement('div');
        el.textContent = name;
        let meshes = 0;
        model.traverse((c) => { if ((c as { isMesh?: boolean }).isMesh) meshes++; });
        shown.push({ kind, variant, name, meshes });
        el.style.cssText = 'position:absolute;transform:translate(-50%,0);text-shadow:0 1px 2px #000;white-space:nowrap';
        labels.appendChild(el);
      }
      items.push({ o, el, kind, variant });
    });
  });
  fitCells(items.map((it) => it.o), side * 0.45, cellH * 0.7);
  // A band's model at its plain model's size, so that what grows with the band shows as growth.
  for (const it of items) {
    if (!it.variant) continue;
    const plain = items.find((p) => p.kind === it.kind && p.variant === 0);
    if (plain) it.o.scale.copy(plain.o.scale);
  }
  Object.assign(window, { thunderholdGallery: { cells: shown } });
  const tmp = new Vector3();
  const draw = () => {
    const w = window.innerWidth;
    const h = window.innerHeight;
    renderer.setSize(w, h, false);
    // The whole grid in the window, whichever of its width or height is the tighter.
    const gridW = perRow * cellW + 2;
    const gridH = rows * cellH + 2;
    const half = Math.max(gridW / 2 / (w / h), gridH / 2);
    camera.left = -half * (w / h);
    camera.right = half * (w / h);
    camera.top = half;
    camera.bottom = -half;
    camera.updateProjectionMatrix();
    const middle = -(rows - 1) * cellH / 2 + cellH / 2 - 1;
    camera.position.set(0, middle + 300 * Math.sin(0.3), 300 * Math.cos(0.3));
    camera.lookAt(0, middle, 0);
    camera.updateMatrixWorld();
    for (const it of items) {
      if (!it.el) continue;
      tmp.set(it.o.position.x + 1.5 * side, it.o.position.y - 0.6, 0).project(camera);
      it.el.style.left = `${((tmp.x + 1) / 2) * w}px`;
      it.el.style.top = `${((1 - tmp.y) / 2) * h}px`;
    }
    renderer.render(scene, camera);
  };
  window.addEventListener('resize', draw);
  draw();
}

// Sizes each model to its cell (the tower's base is wider than a soldier is tall).
function fitCells(objects: Object3D[], room: number, tall: number): void {
  for (const o of objects) {
    let wide = 0;
    let high = 0;
    o.traverse((c) => {
      const mesh = c as unknown as { isMesh?: boolean; geometry?: { boundingSphere: { radius: number } | null; computeBoundingSphere(): void } };
      if (!mesh.isMesh || !mesh.geometry) return;
      if (!mesh.geometry.boundingSphere) mesh.geometry.computeBoundingSphere();
      const r = mesh.geometry.boundingSphere!.radius;
      const p = new Vector3().setFromMatrixPosition(c.matrixWorld).sub(o.position);
      const s = new Vector3().setFromMatrixScale(c.matrixWorld);
      wide = Math.max(wide, Math.hypot(p.x, p.z) + r * Math.max(s.x, s.z));
      high = Math.max(high, p.y + r * s.y);
    });
    // Small things (a hat, a round) drawn up to four times larger, so their shape shows.
    const k = Math.min(4, room / Math.max(wide, 1e-6), tall / Math.max(high, 1e-6));
    o.scale.setScalar(k);
  }
}
