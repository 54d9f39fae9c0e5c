// The tower shows what the player bought: the core hands the bands of the levels in force over with
// the frame, and the page draws the tower's pieces and its gun with more parts at each band (armour
// plates, a raised foot, drums on the gun…), built once when a band changes and drawn in the same
// number of draw calls. Bought with real taps on the player's own core: a level in the workshop
// with thunder, one in the run with coins; the save it starts from (levels one short of a band,
// thunder to spend) is made by the tools core under node, as a returning player's would be. The
// gallery shows every band of every banded model. Screenshots go to artifacts/browser/.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { artifacts, GamePage, launchForFile, newContext, saveAfter, seedSave } from './helpers.mjs';

const host = launchForFile();

// The model the page draws for the first shown model of a kind: its look and mesh count.
async function lookOf(g, kind) {
  return g.page.evaluate((k) => {
    const th = window.thunderhold;
    const m = th.frame().models.find((e) => e[1] === k);
    return m ? { id: m[0], ...th.world.lookOf(m[0]) } : null;
  }, kind);
}
const variantsOf = async (g, id) => (await g.frame()).variants.find((v) => v[0] === id)?.slice(1) ?? [0, 0, 0, 0];
// The models' draw calls (the purchase's own burst apart).
const drawCalls = (g) => g.page.evaluate(() => window.thunderhold.perf().batches);

// The buy button of a shown upgrade row, by the item's name.
async function buyButton(g, itemName) {
  const f = await g.frame();
  const rowOf = new Map(f.widgets.filter((w) => w.on === 1).map((w) => [w.id, w]));
  const named = f.widgets.find((w) => w.on === 1 && w.n === 'name' && w.lbl?.sp.map((s) => s[0]).join('') === itemName);
  assert.ok(named, `no shown row for ${itemName}`);
  const buy = f.widgets.find((w) => w.on === 1 && w.n === 'btnBuy' && w.p === named.p && rowOf.has(w.p));
  assert.ok(buy, `no buy button for ${itemName}`);
  return buy;
}

test('levels bought in the workshop and in the run grow the tower\'s parts at the same draw calls', async () => {
  const context = await newContext(host.browser, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  // Health one level short of the first armour band, the rate of fire one short of its first band.
  await seedSave(context, await saveAfter([
    'call GameManager.GiveThunder 10000', 'save-set deflevelkey0 int 9', 'save-set atklevelkey1 int 4',
  ].join('\n')));
  const g = await GamePage.open(context, host.base, 'seed=5');
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  await g.advance(1);

  const plainPiece = await lookOf(g, 'tower.part0');
  const plainFoot = await lookOf(g, 'tower');
  const plainHigher = await lookOf(g, 'tower.part2');
  assert.equal(plainPiece.variant, 0, 'nine levels of health are no band yet');
  assert.deepEqual(await variantsOf(g, plainPiece.id), [0, 0, 0, 0]);
  await g.click('btnWorkshop');
  await g.click('btnOpenDef');
  await g.advance(2);
  const callsBefore = await drawCalls(g);
  await g.click((await buyButton(g, '最大生命')).id);
  await g.advance(1);
  const armoured = await lookOf(g, 'tower.part0');
  assert.deepEqual(await variantsOf(g, armoured.id), [0, 0, 0, 1], 'the tenth level is the first armour band');
  assert.ok(armoured.meshes > plainPiece.meshes, `plates on the lowest piece: ${plainPiece.meshes} → ${armoured.meshes} meshes`);
  assert.ok((await lookOf(g, 'tower')).meshes > plainFoot.meshes, 'the foot is raised');
  assert.equal((await lookOf(g, 'tower.part2')).meshes, plainHigher.meshes, 'a higher piece keeps its plain look at the first band');
  assert.equal(await drawCalls(g), callsBefore, 'the new parts join their pieces\' shapes: no draw call more');
  await g.page.screenshot({ path: path.join(artifacts, 'tower-armour-home.png') });

  await g.click('btnHome');
  await g.click('btnStart');
  await g.waitForWidget('panelGame', 5);
  await g.advance(3);
  const gun = await lookOf(g, 'gun.weapon');
  assert.deepEqual(await variantsOf(g, gun.id), [0, 0, 0, 1], 'the workshop\'s armour carries into the run');
  await g.click((await buyButton(g, '射击速度')).id);
  const drummed = await lookOf(g, 'gun.weapon');
  assert.equal(drummed.id, gun.id);
  assert.deepEqual(await variantsOf(g, gun.id), [0, 1, 0, 1], 'the fifth level of the rate of fire is its first band');
  assert.ok(drummed.meshes > gun.meshes, `a drum on the gun: ${gun.meshes} → ${drummed.meshes} meshes`);
  assert.notEqual(drummed.variant, gun.variant);
  await g.page.screenshot({ path: path.join(artifacts, 'tower-run-banded.png') });
  await context.close();
});

test('the gallery shows every band of the tower\'s banded models, each with more parts than the one below', async () => {
  const context = await newContext(host.browser, { viewport: { width: 1280, height: 1600 } });
  const page = await context.newPage();
  await page.goto(`${host.base}?gallery`);
  await page.waitForFunction(() => !!window.thunderholdGallery, null, { timeout: 60000 });
  const cells = await page.evaluate(() => window.thunderholdGallery.cells);
  const labels = await page.evaluate(() => [...document.querySelectorAll('div')].map((d) => d.textContent));
  for (const kind of ['tower', 'tower.part0', 'tower.part3', 'gun.weapon']) {
    const bands = [0, 1, 2, 3].map((b) => cells.find((c) => c.kind === kind && c.variant === b * (1 + 256 + 65536 + 16777216)));
    assert.ok(bands.every(Boolean), `${kind}: every band has a cell`);
    for (let b = 1; b < 4; b++) {
      assert.ok(bands[b].meshes >= bands[b - 1].meshes, `${kind}: band ${b} keeps the parts below it`);
      assert.ok(labels.includes(bands[b].name), `${kind}: band ${b} is named under its cell`);
    }
    assert.ok(bands[3].meshes > bands[0].meshes, `${kind}: the top band shows more than the plain look`);
  }
  await page.screenshot({ path: path.join(artifacts, 'gallery.png') });
  await context.close();
});
