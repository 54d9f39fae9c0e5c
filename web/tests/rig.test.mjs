// The battle's figures are drawn from their joints' poses as plain numbers, their matrices worked
// out by hand into the batches. Each piece drawn must sit exactly where the model's own object
// tree puts it for the same pose: the turns about all three axes at once (their order), the fixed
// frames between joints, a size, and the joints hidden with what hangs from them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, newContext, launchForFile } from './helpers.mjs';

const host = launchForFile();

test('every piece of a posed figure is drawn where its object tree puts it', async () => {
  const context = await newContext(host.browser, { viewport: { width: 390, height: 844 } });
  const g = await GamePage.open(context, host.base, 'seed=3');
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  await g.click('btnStart');
  await g.waitForWidget('panelGame', 5);
  await g.advance(6);
  await g.playUntil((f) => f.models.some((m) => /^enemy\.\w+$/.test(m[1])), { maxSeconds: 30, chunk: 1 / 6, what: 'an enemy' });
  const report = await g.page.evaluate(() => {
    const views = window.thunderhold.world.drawnViews().filter((v) => /^enemy\.\w+$/.test(v.kind) && v.batched);
    const out = [];
    for (const v of views) {
      const rig = v.rig;
      // Poses no animation makes on its own, on every joint: three turns, a move, a size; the
      // weapon hidden (and with it what it holds).
      for (let j = 0; j < rig.visible.length; j++) {
        const at = j * 9;
        rig.pose[at + 0] += 0.1 * j; rig.pose[at + 1] -= 0.05; rig.pose[at + 2] += 0.07;
        rig.pose[at + 3] = 0.3 + 0.1 * j; rig.pose[at + 4] = -0.7; rig.pose[at + 5] = 1.1 - 0.2 * j;
        rig.pose[at + 6] *= 1.2; rig.pose[at + 7] *= 0.9; rig.pose[at + 8] *= 1.1;
      }
      const hidden = v.joints.held;
      if (hidden >= 0) rig.visible[hidden] = 0;
      // The root as placed, turned and sized unevenly.
      v.position.set(3, 0.5, -7);
      v.quaternion.set(0.1, 0.7, -0.2, 0.6).normalize();
      v.scale.set(1.5, 1.7, 1.6);
      const drawn = [];
      // A piece keeps the batch it was first drawn into: its shape is that batch's.
      const shapeOf = (b) => b.geometry ?? b.mesh.geometry;
      const batcher = {
        batchFor: (geometry) => ({ geometry }),
        addProduct: (b, m, at, l) => {
          const a = new m.constructor(16);
          for (let i = 0; i < 16; i++) a[i] = m[at + i];
          drawn.push({ geometry: shapeOf(b), e: multiply(a, l) });
        },
        addMatrix: (b, m, at) => drawn.push({ geometry: shapeOf(b), e: Array.from(m.slice(at, at + 16)) }),
      };
      v.draw(batcher);
      // The same pose on the tree, and every shown node's world matrix.
      rig.apply();
      v.root.position.copy(v.position);
      v.root.quaternion.copy(v.quaternion);
      v.root.scale.copy(v.scale);
      v.root.updateMatrixWorld(true);
      const nodes = [];
      v.root.traverseVisible((o) => nodes.push({ o, e: o.matrixWorld.elements }));
      const own = new Set(nodes.filter((n) => n.o.isMesh).map((n) => n.o.geometry));
      let unmatched = 0;
      let worst = 0;
      for (const d of drawn) {
        // A shape of the kit drawn as built sits on a mesh of its own shape; a shape joined from
        // a joint's parts sits on its joint.
        const joined = !own.has(d.geometry);
        let best = Infinity;
        for (const n of nodes) {
          if (joined ? n.o.isMesh : n.o.geometry !== d.geometry) continue;
          let diff = 0;
          for (let i = 0; i < 16; i++) diff = Math.max(diff, Math.abs(n.e[i] - d.e[i]));
          best = Math.min(best, diff);
        }
        if (best > 1e-4) unmatched++;
        worst = Math.max(worst, best);
      }
      const heldShown = hidden >= 0 && nodes.some((n) => n.o === v.built.held);
      out.push({ kind: v.kind, drawn: drawn.length, unmatched, worst, heldShown });
    }
    return out;

    function multiply(a, b) {
      const o = new Array(16).fill(0);
      for (let c = 0; c < 4; c++) for (let r = 0; r < 4; r++) {
        for (let k = 0; k < 4; k++) o[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
      }
      return o;
    }
  });
  assert.ok(report.length > 0, 'an enemy is drawn through the batches');
  for (const r of report) {
    assert.ok(r.drawn >= 3, `${r.kind}: its pieces are drawn (${r.drawn})`);
    assert.equal(r.unmatched, 0, `${r.kind}: every piece where its tree puts it (worst off by ${r.worst})`);
    assert.equal(r.heldShown, false, `${r.kind}: a hidden weapon is not drawn`);
  }
  await context.close();
});
