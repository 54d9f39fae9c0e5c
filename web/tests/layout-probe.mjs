// What a player's eye and thumb meet on the page, measured from the page's own
// elements: the share of the window the game draws on, every reachable
// control's drawn box, every text's drawn size and glyph box, and how tall the
// enemies are drawn. The layout suite judges these; tools/ and the report
// print them. Sizes are CSS pixels.

// Runs in the page. Returns plain data.
function probePage() {
  const th = window.thunderhold;
  const f = th.frame();
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const byId = new Map(f.widgets.map((w) => [w.id, w]));
  const box = (r) => ({ x: r.left, y: r.top, w: r.width, h: r.height });
  const isUnder = (id, ancestor) => {
    for (let w = byId.get(id); w; w = byId.get(w.p)) if (w.id === ancestor) return true;
    return false;
  };
  const shownEl = (w) => {
    if (w.on !== 1) return null;
    const el = th.element(w.id);
    if (!el || el.getClientRects().length === 0) return null;
    for (let p = w; p; p = byId.get(p.p)) if (p.on !== 1) return null;
    return el;
  };
  // A list shows (and takes taps on) what it holds only inside its own box: the part of a box
  // inside every clipping widget above it, null when none of it is.
  const clipBoxes = new Map();
  const clipOf = (w) => {
    if (!w || !w.p) return null;
    if (clipBoxes.has(w.id)) return clipBoxes.get(w.id);
    const parent = byId.get(w.p);
    let c = clipOf(parent);
    if (parent && parent.clip === 1) {
      const el = th.element(parent.id);
      const pr = el ? box(el.getBoundingClientRect()) : null;
      c = pr && c ? intersect(c, pr) : pr ?? c;
    }
    clipBoxes.set(w.id, c);
    return c;
  };
  const intersect = (a, b) => {
    if (!a) return null;
    const x = Math.max(a.x, b.x);
    const y = Math.max(a.y, b.y);
    const w = Math.min(a.x + a.w, b.x + b.w) - x;
    const h = Math.min(a.y + a.h, b.y + b.h) - y;
    return w > 0 && h > 0 ? { x, y, w, h } : null;
  };
  const visibleBox = (w, r) => {
    const c = clipOf(w);
    return c ? intersect(r, c) : r;
  };
  // The widgets that stop a tap, in drawing order, with the part of their drawn boxes in view.
  const hits = [];
  for (const w of f.widgets) {
    if (!w.hit) continue;
    const el = shownEl(w);
    const r = el && visibleBox(w, box(el.getBoundingClientRect()));
    if (r) hits.push({ id: w.id, n: w.n, r, at: f.widgets.indexOf(w) });
  }
  const inside = (r, x, y) => x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
  const topmostAt = (x, y) => {
    for (let i = hits.length - 1; i >= 0; i--) if (inside(hits[i].r, x, y)) return hits[i];
    return null;
  };

  const gameArea = box(document.getElementById('game').getBoundingClientRect());
  const controls = [];
  const texts = [];
  // Pictures that sit over the screen without being a control or part of one (banners, notices,
  // hints and their arrows), with their place in the drawing order; a picture over the widgets'
  // whole screen is a backdrop or a flash, not one of these.
  const pictures = [];
  const inButton = (w) => { for (let p = w; p; p = byId.get(p.p)) if (p.btn) return true; return false; };
  const order = new Map(f.widgets.map((w, i) => [w.id, i]));
  // The widgets' own screen (the window above the advertisement banner), as far as it is in view.
  const root = intersect(box(document.getElementById('ui').getBoundingClientRect()), { x: 0, y: 0, w: vw, h: vh });
  const whole = (r) => !!root && r.w >= root.w - 1 && r.h >= root.h - 1;
  for (const w of f.widgets) {
    const el = shownEl(w);
    if (!el) continue;
    if (w.img && !inButton(w)) {
      const r = visibleBox(w, box(el.getBoundingClientRect()));
      if (r && !whole(r)) pictures.push({ id: w.id, n: w.n, r, at: order.get(w.id) });
    }
    if (w.btn) {
      const r = box(el.getBoundingClientRect());
      // v: the part in view (a row scrolled out of its list has none, and is not a control now).
      const v = visibleBox(w, r);
      // Wholly outside the game's area (the panel lowered below it, under the banner strip) a
      // control is not drawn at all, as a row scrolled out of its list is not.
      if (v && intersect(v, gameArea)) {
        // A control covered by a popup's backdrop is not one the thumb can reach now.
        const top = topmostAt(v.x + v.w / 2, v.y + v.h / 2);
        const reachable = !!top && (top.id === w.id || isUnder(top.id, w.id));
        // Behind a popup's backdrop (a widget over the widgets' whole screen that stops taps) a control
        // waits its turn; anything smaller over it hides it from the thumb.
        const cx = v.x + v.w / 2;
        const cy = v.y + v.h / 2;
        const modal = !reachable && hits.some((h) => h.at > order.get(w.id) && whole(h.r) && inside(h.r, cx, cy) &&
          !isUnder(w.id, h.id));
        controls.push({ id: w.id, p: w.p, n: w.n, r, v, interactable: w.btn.ia === 1, reachable, modal,
          at: order.get(w.id), ancestors: (() => { const a = []; for (let p = byId.get(w.p); p; p = byId.get(p.p)) a.push(p.id); return a; })() });
      }
    }
    if (w.lbl) {
      const t = el.querySelector(':scope > .txt');
      const words = (t?.textContent ?? '').trim();
      if (!t || !words) continue;
      const scale = t.offsetHeight > 0 ? t.getBoundingClientRect().height / t.offsetHeight : 1;
      // The glyphs' own box: the union of the text runs' line boxes.
      const range = document.createRange();
      let g = null;
      const walk = document.createTreeWalker(t, NodeFilter.SHOW_TEXT);
      for (let node = walk.nextNode(); node; node = walk.nextNode()) {
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          if (r.width === 0 || r.height === 0) continue;
          g = g ? {
            left: Math.min(g.left, r.left), top: Math.min(g.top, r.top),
            right: Math.max(g.right, r.right), bottom: Math.max(g.bottom, r.bottom),
          } : { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }
      }
      if (!g) continue;
      const seen = visibleBox(w, { x: g.left, y: g.top, w: g.right - g.left, h: g.bottom - g.top });
      if (!seen) continue;
      g = { left: seen.x, top: seen.y, width: seen.w, height: seen.h };
      const top = topmostAt(g.left + g.width / 2, g.top + g.height / 2);
      // Text under a popup's backdrop (or another screen's picture) is not read now.
      const covered = !!top && !isUnder(w.id, top.id) && !isUnder(top.id, w.id) &&
        f.widgets.indexOf(byId.get(top.id)) > f.widgets.indexOf(w);
      texts.push({
        id: w.id, p: w.p, n: w.n, text: words, px: w.lbl.fs * scale, glyphs: box(g), covered,
        button: (() => { for (let p = w; p; p = byId.get(p.p)) if (p.btn) return p.id; return 0; })(),
      });
    }
  }

  const canvas = document.getElementById('view').getBoundingClientRect();
  const cx0 = Math.max(0, canvas.left);
  const cy0 = Math.max(0, canvas.top);
  const cx1 = Math.min(vw, canvas.right);
  const cy1 = Math.min(vh, canvas.bottom);
  const usedShare = (Math.max(0, cx1 - cx0) * Math.max(0, cy1 - cy0)) / (vw * vh);

  // The screen rows a view's body spans (its model box projected through the page's camera), as
  // { top, bottom }; both infinite when nothing of it is drawn.
  const world = th.world;
  const cam = world.camera;
  const span = (v) => {
    const s = { top: Infinity, bottom: -Infinity };
    // A model the batches draw keeps its place beside its tree (its joints as built): put the
    // tree there to measure it.
    if (v.batched) {
      v.root.position.copy(v.position);
      v.root.quaternion.copy(v.quaternion);
      v.root.scale.copy(v.scale);
    }
    v.root.updateMatrixWorld(true);
    v.root.traverse((o) => {
      // The body itself: not its see-through shadow or glow.
      if (!o.isMesh || !o.geometry || (o.material && o.material.transparent)) return;
      if (!o.geometry.boundingBox) o.geometry.computeBoundingBox();
      const b = o.geometry.boundingBox;
      for (let i = 0; i < 8; i++) {
        const p = b.min.clone();
        p.set(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        p.applyMatrix4(o.matrixWorld).project(cam);
        const y = canvas.top + ((1 - p.y) / 2) * canvas.height;
        s.top = Math.min(s.top, y);
        s.bottom = Math.max(s.bottom, y);
      }
    });
    return s;
  };
  // Drawn height of every ordinary enemy and of the boss.
  const enemies = [];
  for (const v of world.drawnViews()) {
    const m = /^enemy\.(melee|shooter|shotgun|specialMelee|sniper|boss|tank)$/.exec(v.kind);
    if (!m || v.dead) continue;
    const { top, bottom } = span(v);
    if (Number.isFinite(top)) {
      enemies.push({ kind: m[1], px: bottom - top, y: (top + bottom) / 2, from: Math.hypot(v.position.x, v.position.z) });
    }
  }
  // The tower's drawn height: every part of it from its foot to the gun's top.
  let towerTop = Infinity;
  let towerBottom = -Infinity;
  for (const v of world.drawnViews()) {
    if (!/^(tower|tower\.part\d|gun|gunner|gun\.weapon)$/.test(v.kind)) continue;
    const { top, bottom } = span(v);
    towerTop = Math.min(towerTop, top);
    towerBottom = Math.max(towerBottom, bottom);
  }
  const towerPx = Number.isFinite(towerTop) ? towerBottom - towerTop : null;
  return { vw, vh, usedShare, canvas: box(canvas), controls, texts, pictures, enemies, towerPx };
}

export async function probe(page) {
  return page.evaluate(probePage);
}

const overlapArea = (a, b) => Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
  Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));

// The faults of one probed screen, as readable lines (none when the screen is right).
export function layoutFaults(m, { minTarget = 44, minText = 12 } = {}) {
  const faults = [];
  const reach = m.controls.filter((c) => c.reachable);
  for (const c of reach) {
    // Its size whole (a row half scrolled out of its list is still a thumb's size), its place
    // as far as it is in view.
    const { w, h } = c.r;
    if (w < minTarget - 0.5 || h < minTarget - 0.5) faults.push(`control ${c.n} is ${w.toFixed(1)}×${h.toFixed(1)}`);
    const { x, y, w: vw, h: vh } = c.v;
    if (x < -0.5 || y < -0.5 || x + vw > m.vw + 0.5 || y + vh > m.vh + 0.5) {
      faults.push(`control ${c.n} runs off screen (${x.toFixed(0)},${y.toFixed(0)} ${vw.toFixed(0)}×${vh.toFixed(0)})`);
    }
  }
  for (let i = 0; i < reach.length; i++) {
    for (let j = i + 1; j < reach.length; j++) {
      const a = reach[i];
      const b = reach[j];
      if (overlapArea(a.v, b.v) > 1) faults.push(`controls ${a.n} and ${b.n} overlap`);
    }
  }
  const read = m.texts.filter((t) => !t.covered);
  for (const t of read) {
    if (t.px < minText - 0.05) faults.push(`text "${t.text}" (${t.n}) is ${t.px.toFixed(1)} px`);
  }
  for (let i = 0; i < read.length; i++) {
    for (let j = i + 1; j < read.length; j++) {
      const a = read[i];
      const b = read[j];
      if (overlapArea(a.glyphs, b.glyphs) > 4) faults.push(`text "${a.text}" (${a.n}) is over "${b.text}" (${b.n})`);
    }
  }
  for (const t of read) {
    for (const c of reach) {
      if (t.button === c.id) continue;
      if (overlapArea(t.glyphs, c.v) > 4) faults.push(`text "${t.text}" (${t.n}) is over the control ${c.n}`);
    }
  }
  // A banner, notice or hint drawn over a control the thumb could otherwise reach (a backdrop
  // aside): the control is hidden or half hidden while it shows.
  for (const c of m.controls.filter((x) => !x.modal)) {
    for (const p of m.pictures ?? []) {
      if (p.at < c.at || c.ancestors.includes(p.id)) continue;
      if (overlapArea(p.r, c.v) > 4) faults.push(`${p.n} is over the control ${c.n}`);
    }
  }
  return faults;
}

// The figures of a screen in one line: smallest reachable target, smallest text.
export function figures(m) {
  const reach = m.controls.filter((c) => c.reachable);
  const target = reach.reduce((best, c) => (Math.min(c.r.w, c.r.h) < best.size
    ? { size: Math.min(c.r.w, c.r.h), n: c.n } : best), { size: Infinity, n: '' });
  const text = m.texts.filter((t) => !t.covered)
    .reduce((best, t) => (t.px < best.size ? { size: t.px, n: t.n } : best), { size: Infinity, n: '' });
  const ordinary = m.enemies.filter((e) => e.kind !== 'boss' && e.kind !== 'tank').map((e) => e.px).sort((a, b) => a - b);
  return {
    usedShare: m.usedShare,
    smallestTarget: target,
    smallestText: text,
    enemyPx: ordinary.length ? ordinary[Math.floor(ordinary.length / 2)] : null,
    // The smallest ordinary enemy out at the spawn ring (25 units or more from the tower).
    ringEnemyPx: Math.min(...m.enemies.filter((e) => e.kind !== 'boss' && e.kind !== 'tank' && e.from >= 25).map((e) => e.px)),
    towerPx: m.towerPx,
  };
}
