// Every model kind side by side, turning slowly, each with its name: the page
// for checking that each kind reads at a glance (index.html?gallery).
import { Color, DirectionalLight, HemisphereLight, Object3D, PerspectiveCamera, Scene, Vector3, WebGLRenderer } from 'three';

import { buildModel } from './view/models';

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

export function showGallery(root: HTMLElement): void {
  root.innerHTML = '';
  const canvas = document.createElement('canvas');
  canvas.style.cssText = 'position:fixed;inset:0;width:100%;height:100%';
  root.appendChild(canvas);
  const labels = document.createElement('div');
  labels.style.cssText = 'position:fixed;inset:0;pointer-events:none;font:12px sans-serif;color:#fff';
  root.appendChild(labels);
  const renderer = new WebGLRenderer({ canvas, antialias: true });
  const scene = new Scene();
  scene.background = new Color('#5d8bb5');
  scene.add(new HemisphereLight('#e3f2fd', '#6d5a44', 1.6));
  const sun = new DirectionalLight('#fff4e0', 2.2);
  sun.position.set(-30, 60, 25);
  scene.add(sun);
  const camera = new PerspectiveCamera(40, 1, 0.1, 500);
  const cols = 8;
  const spacing = 7;
  const items: { o: Object3D; el: HTMLDivElement }[] = [];
  KINDS.forEach((kind, i) => {
    const o = new Object3D();
    o.position.set((i % cols - (cols - 1) / 2) * spacing, 0, Math.floor(i / cols) * spacing);
    o.add(buildModel(kind, '').pose);
    scene.add(o);
    const el = document.createElement('div');
    el.textContent = kind;
    el.style.cssText = 'position:absolute;transform:translate(-50%,0);text-shadow:0 1px 2px #000;white-space:nowrap';
    labels.appendChild(el);
    items.push({ o, el });
  });
  const rows = Math.ceil(KINDS.length / cols);
  const tmp = new Vector3();
  const frame = (t: number) => {
    const w = window.innerWidth;
    const h = window.innerHeight;
    renderer.setSize(w, h, false);
    camera.aspect = w / h;
    camera.updateProjectionMatrix();
    camera.position.set(0, 38, rows * spacing + 22);
    camera.lookAt(0, 0, (rows * spacing) / 2 - 4);
    for (const it of items) {
      it.o.rotation.y = t / 1500;
      tmp.copy(it.o.position).project(camera);
      it.el.style.left = `${((tmp.x + 1) / 2) * w}px`;
      it.el.style.top = `${((1 - tmp.y) / 2) * h + 8}px`;
    }
    renderer.render(scene, camera);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
