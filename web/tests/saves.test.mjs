// The save in the browser, held under the pressures a player's browser puts on it: a storage
// that refuses writes (full), two tabs of the game at once, and a save carried to another device
// as a file. The storage is read directly to see what is really kept. The storage tests run the
// tools core: each earns thunder and gems in known amounts in the middle of a session (so that
// every write is one the test can name) and reads the live game's fields beside the storage. The
// file's journey is a player's own, on the player's core.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, artifacts, newContext, saveAfter, seedSave, launchForFile, SAVE_KEY } from './helpers.mjs';

const env = launchForFile();

const TAB_ELSEWHERE = '游戏已在另一个标签页中打开';
const STORAGE_FULL = '存储空间已满，最新进度暂时无法保存。'
  + '请清理浏览器存储空间，游戏会继续尝试保存。';

// The records of a save text: key → value (integers as written, floats by their readable form).
function records(text) {
  const values = {};
  for (const line of (text ?? '').split('\n')) {
    const f = line.split(' ');
    if (f[0] === 'I' && f.length === 4) values[f[1]] = Number(f[2]);
    if (f[0] === 'F' && f.length === 5) values[f[1]] = Number(f[3]);
  }
  return values;
}

const stored = async (page) => records(await page.evaluate((k) => localStorage.getItem(k), SAVE_KEY));

// A field of the live game, as the core prints it.
async function field(g, name) {
  const out = await g.script(`print ${name}`);
  const m = /= (\S+)/.exec(out);
  assert.ok(m, `no value for ${name}: ${out}`);
  return Number(m[1]);
}

// Earns thunder and gems the way the game pays them, and lets the frame end (which saves).
async function earn(g, { thunder = 0, gems = 0 }) {
  if (thunder) await g.script(`call GameManager.GiveThunder ${thunder}`);
  if (gems) await g.script(`call GameManager.GiveGem ${gems}`);
  await g.advance(1 / 30);
}

test('a full storage keeps the save it holds: read, played on, retried, and the player is told', async () => {
  const context = await newContext(env.browser);
  // A storage that refuses every write while the test says it is full, as a browser's quota does.
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key !== 'test.full' && this.getItem('test.full') === '1') {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      return setItem.call(this, key, value);
    };
  });
  const g = await GamePage.open(context, env.base, 'seed=5', { tools: true });
  await g.waitForWidget('btnStart');
  await earn(g, { thunder: 749, gems: 80 });
  assert.deepEqual([(await stored(g.page)).thunderamountkey, (await stored(g.page)).gemAmountKey], [949, 180]);

  await g.page.evaluate(() => localStorage.setItem('test.full', '1'));
  await g.reload();
  await g.waitForWidget('btnStart');
  await g.waitForGone('panelCloud');
  assert.equal(await g.textOf('txtThunderAmountHome'), '949.00', 'the save is read, not taken for a fresh install');
  assert.equal(await g.textOf('txtGemAmountHome'), '180.00');
  // The game's first write (the level count of its start) is refused, and the player reads why.
  const notice = g.page.locator('.saves-notice');
  assert.equal(await notice.innerText(), STORAGE_FULL);

  await earn(g, { gems: 10 });
  assert.equal(await notice.innerText(), STORAGE_FULL);
  assert.equal(await field(g, 'GameManager.gemAmount'), 190, 'the game plays on');
  assert.equal((await stored(g.page)).gemAmountKey, 180, 'the old save is still whole');
  await g.page.screenshot({ path: path.join(artifacts, 'saves-storage-full.png') });

  // Room again: the next frame's retry keeps everything, and the notice goes.
  await g.page.evaluate(() => localStorage.removeItem('test.full'));
  await g.advance(1 / 30);
  assert.equal((await stored(g.page)).gemAmountKey, 190);
  assert.equal(await notice.isVisible(), false);
  await context.close();
});

test('storage switched off: the game plays from the page\'s memory and says the progress will not outlast it', async () => {
  const context = await newContext(env.browser);
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get: () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      },
    });
  });
  const g = await GamePage.open(context, env.base, 'seed=10', { tools: true });
  await g.waitForWidget('btnStart');
  await earn(g, { gems: 5 });
  assert.equal(await field(g, 'GameManager.gemAmount'), 105);
  assert.equal(await g.page.locator('.saves-notice').innerText(), '浏览器存储不可用，关闭页面后进度将丢失。');
  await context.close();
});

test('two tabs: one has the game, the other offers to take it over, and no write goes back in time', async () => {
  const context = await newContext(env.browser);
  const a = await GamePage.open(context, env.base, 'seed=3', { tools: true });
  await a.waitForWidget('btnStart');
  await earn(a, { thunder: 5000 });
  assert.equal((await stored(a.page)).thunderamountkey, 5200);

  // The second tab waits, saying why, and has not started a game of its own.
  const bPage = await context.newPage();
  const b = new GamePage(bPage);
  b.tools = true;
  await bPage.goto(`${env.base}?manual=1&tools=1&seed=4`);  // the tools core: the test reads fields
  await bPage.locator('.saves-away.on').waitFor();
  assert.equal(await bPage.locator('.saves-away-title').innerText(), TAB_ELSEWHERE);
  assert.equal(await bPage.evaluate(() => !!window.thunderhold), false);
  const button = await bPage.locator('.saves-take-over').boundingBox();
  assert.ok(button.width >= 44 && button.height >= 44, `take-over button ${button.width}x${button.height}`);
  await bPage.screenshot({ path: path.join(artifacts, 'saves-open-elsewhere.png') });

  // Taken over: the second tab plays from the first one's progress, and the first one stops.
  await bPage.locator('.saves-take-over').click();
  await bPage.waitForFunction(() => !!window.thunderhold);
  await b.waitForWidget('btnStart');
  assert.equal(await field(b, 'GameManager.thunderAmount'), 5200);
  await a.page.locator('.saves-away.on').waitFor();

  await earn(a, { thunder: 7 }); // the first tab's core, driven on, never writes again
  await a.page.evaluate(() => window.thunderhold.flush());
  await earn(b, { gems: 3 });
  assert.deepEqual(await stored(bPage), { ...(await stored(bPage)), thunderamountkey: 5200, gemAmountKey: 103 });
  await earn(a, { gems: 50 });
  assert.equal((await stored(bPage)).gemAmountKey, 103, 'the tab that lost the game wrote over the newer progress');

  // Taken back: the first tab starts afresh from what the second one saved.
  await a.page.locator('.saves-take-over').click();
  await a.page.waitForFunction(() => !document.querySelector('.saves-away.on'));
  await bPage.locator('.saves-away.on').waitFor();
  assert.equal(await field(a, 'GameManager.gemAmount'), 103);
  assert.equal(await field(a, 'GameManager.thunderAmount'), 5200);
  await earn(a, { gems: 1 });
  await earn(b, { gems: 40 });
  const saved = await stored(a.page);
  assert.equal(saved.gemAmountKey, 104);
  assert.equal(saved.thunderamountkey, 5200);
  await context.close();
});

test('without Web Locks (a page over plain http) the tab opened last has the game, and the other never writes', async () => {
  const context = await newContext(env.browser);
  await context.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  });
  const a = await GamePage.open(context, env.base, 'seed=8', { tools: true });
  await a.waitForWidget('btnStart');
  await earn(a, { gems: 20 });
  const b = await GamePage.open(context, env.base, 'seed=9', { tools: true });
  await b.waitForWidget('btnStart');
  await a.page.locator('.saves-away.on').waitFor();
  assert.equal(await field(b, 'GameManager.gemAmount'), 120);

  await earn(b, { gems: 5 });
  await earn(a, { gems: 70 }); // the first tab, driven on, never writes again
  assert.equal((await stored(b.page)).gemAmountKey, 125);
  await a.page.locator('.saves-take-over').click();
  await b.page.locator('.saves-away.on').waitFor();
  assert.equal(await field(a, 'GameManager.gemAmount'), 125);

  // A claim the page has not heard of yet (a tab's own writes raise no storage event in it):
  // the core finds it before writing, refuses, and the page gives the game up.
  await a.page.evaluate(() => localStorage.setItem('thunderhold.owner', 'a tab that just took the game'));
  await earn(a, { gems: 1 });
  await a.page.locator('.saves-away.on').waitFor();
  assert.equal((await stored(a.page)).gemAmountKey, 125);
  await context.close();
});

test('the save goes to another device as a file: exported, imported whole, a damaged file refused', async () => {
  const phone = { viewport: { width: 360, height: 640 } };
  const first = await newContext(env.browser, phone);
  // A player with some progress of their own.
  await seedSave(first, await saveAfter('call GameManager.GiveThunder 749\ncall GameManager.GiveGem 80'));
  const a = await GamePage.open(first, env.base, 'seed=6');
  await a.waitForWidget('btnStart');
  await a.waitForGone('panelCloud');
  await a.click('btnOpenSettingsHome');
  await a.waitForWidget('btnExportSave');
  for (const name of ['btnExportSave', 'btnImportSave']) {
    const size = await a.page.evaluate((n) => {
      const r = window.thunderhold.element(window.thunderhold.widget(n).id).getBoundingClientRect();
      return { w: r.width, h: r.height };
    }, name);
    assert.ok(size.w >= 44 && size.h >= 44, `${name} is ${size.w}x${size.h} at 360x640`);
  }
  await a.page.screenshot({ path: path.join(artifacts, 'saves-settings.png') });

  const [download] = await Promise.all([a.page.waitForEvent('download'), a.click('btnExportSave')]);
  const file = path.join(artifacts, 'saves-export.txt');
  await download.saveAs(file);
  const text = readFileSync(file, 'latin1');
  assert.equal(download.suggestedFilename(), 'thunderhold-save.txt');
  assert.equal(records(text).gemAmountKey, 180);
  assert.equal(records(text).thunderamountkey, 949);
  await first.close();

  // Another device, with its own fresh progress.
  const second = await newContext(env.browser, phone);
  const b = await GamePage.open(second, env.base, 'seed=7');
  await b.waitForWidget('btnStart');
  assert.equal(await b.textOf('txtGemAmountHome'), '100.00');
  const toast = b.page.locator('.saves-toast');
  const importFile = async (buffer) => {
    await b.click('btnOpenSettingsHome');
    await b.waitForWidget('btnImportSave');
    const [chooser] = await Promise.all([b.page.waitForEvent('filechooser'), b.click('btnImportSave')]);
    await chooser.setFiles({ name: 'thunderhold-save.txt', mimeType: 'text/plain', buffer });
  };
  let asked = 0;
  b.page.on('dialog', (d) => {
    asked += 1;
    void d.accept();
  });

  // A file changed on the way is no save: nothing is asked, nothing changes.
  await importFile(Buffer.from(text.replace('I gemAmountKey 180 ', 'I gemAmountKey 999 '), 'latin1'));
  await b.page.waitForFunction(() => document.querySelector('.saves-toast')?.textContent !== '');
  assert.equal(await toast.textContent(), '无法导入：这不是一个完整的雷霆要塞存档。');
  assert.equal(asked, 0);
  assert.equal((await stored(b.page)).gemAmountKey ?? 100, 100);

  await b.click('btnCloseSettingsHome');
  assert.equal(await toast.isVisible(), false, 'the import\'s word stays over the home screen after the settings close');
  await importFile(readFileSync(file));
  await b.page.waitForFunction(() => document.querySelector('.saves-toast')?.textContent === '存档已导入');
  assert.equal(asked, 1, 'the player is asked before the progress is replaced');
  await b.waitForWidget('btnStart');
  assert.equal(await b.textOf('txtGemAmountHome'), '180.00');
  assert.equal(await b.textOf('txtThunderAmountHome'), '949.00');
  const kept = await stored(b.page);
  assert.deepEqual([kept.gemAmountKey, kept.thunderamountkey], [180, 949]);
  await second.close();
});
