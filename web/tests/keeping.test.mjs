// Progress the browser might lose, kept: tabs opened at once without Web Locks (a browser
// restoring its session over plain http), a save whose keys hold bytes of 0x80 and more carried
// out and back in as a file, a damaged save kept aside as the very text it was, persistent
// storage asked for and shown in the settings in each of the browser's answers, a Safari tab's
// hint and export reminder, and a pixel ratio from the address held within bounds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { crc32 } from 'node:zlib';

import { artifacts, GamePage, newContext, shown, launchForFile, SAVE_KEY } from './helpers.mjs';

const env = launchForFile();

const OWNER_KEY = 'thunderhold.owner';
const IPHONE_SAFARI = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 '
  + '(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1';
const phone = { viewport: { width: 360, height: 640 } };

// A whole save in the file's text form, one character per byte (latin1).
function saveText(records) {
  const line = (body) => `${body} ${crc32(Buffer.from(body, 'latin1')).toString(16).padStart(8, '0')}\n`;
  let text = line('thunderhold-save 1');
  for (const [key, value] of records) text += line(`I ${key} ${value}`);
  return text + line(`end ${records.length}`);
}

// A context whose storage holds `text` under the save's key before the page first loads.
async function contextWithSave(text, options = phone) {
  const context = await newContext(env.browser, options);
  await context.addInitScript(([key, value]) => {
    if (localStorage.getItem(key) === null) localStorage.setItem(key, value);
  }, [SAVE_KEY, text]);
  return context;
}

const away = (g) => g.page.locator('.saves-away.on').count();

test('tabs opened at once without Web Locks: exactly one keeps the game, however late the news of the others arrives', async () => {
  const context = await newContext(env.browser);
  await context.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
  });
  const tabs = await Promise.all([1, 2, 3].map((seed) => GamePage.open(context, env.base, `seed=${seed}`)));
  // Each claim reaches the other tabs as a storage event; frames let the pages act on them.
  let owners = [];
  for (let round = 0; round < 40; round++) {
    await Promise.all(tabs.map((t) => t.advance(1 / 30)));
    owners = [];
    for (const t of tabs) if ((await away(t)) === 0) owners.push(t);
    const held = await tabs[0].page.evaluate((k) => localStorage.getItem(k), OWNER_KEY);
    if (owners.length === 1 && held !== null) break;
  }
  assert.equal(owners.length, 1, 'exactly one tab has the game');

  // The news of an earlier claim arriving after this tab's own (as it may when tabs open at once):
  // the storage still holds this tab's claim, so it keeps the game.
  const owner = owners[0];
  await owner.page.evaluate((k) => {
    window.dispatchEvent(new StorageEvent('storage', { key: k, newValue: 'a claim made before this one', oldValue: null }));
  }, OWNER_KEY);
  await owner.advance(1 / 30);
  assert.equal(await away(owner), 0, 'a late event about an older claim takes nothing');
  for (const t of tabs) if (t !== owner) assert.equal(await away(t), 1);

  // A claim the storage really holds now does move the game.
  const other = tabs.find((t) => t !== owner);
  await other.page.locator('.saves-take-over').click();
  await owner.page.locator('.saves-away.on').waitFor();
  assert.equal(await away(other), 0);
  await context.close();
});

test('a save whose keys hold bytes of 0x80 and more goes out as a file and comes back byte for byte', async () => {
  // UTF-8 of a Chinese word, and a byte no UTF-8 text has.
  const text = saveText([['gemAmountKey', 180], ['\xe9\x94\xae\xff', 7]]);
  const first = await contextWithSave(text);
  const a = await GamePage.open(first, env.base, 'seed=6');
  await a.waitForWidget('btnStart');
  assert.equal(await a.textOf('txtGemAmountHome'), '180.00');
  await a.click('btnOpenSettingsHome');
  await a.waitForWidget('btnExportSave');
  const [download] = await Promise.all([a.page.waitForEvent('download'), a.click('btnExportSave')]);
  const file = path.join(artifacts, 'keeping-export.txt');
  await download.saveAs(file);
  const exported = readFileSync(file);
  const stored = Buffer.from(await a.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY), 'latin1');
  assert.deepEqual(exported, stored, 'the file holds the save\'s own bytes');
  assert.ok(exported.includes(Buffer.from([0x49, 0x20, 0xe9, 0x94, 0xae, 0xff, 0x20, 0x37])), 'the key as it was');
  await first.close();

  const second = await newContext(env.browser, phone);
  const b = await GamePage.open(second, env.base, 'seed=7');
  await b.waitForWidget('btnStart');
  b.page.on('dialog', (d) => void d.accept());
  await b.click('btnOpenSettingsHome');
  await b.waitForWidget('btnImportSave');
  const [chooser] = await Promise.all([b.page.waitForEvent('filechooser'), b.click('btnImportSave')]);
  await chooser.setFiles({ name: 'thunderhold-save.txt', mimeType: 'text/plain', buffer: exported });
  await b.page.waitForFunction(() => document.querySelector('.saves-toast')?.textContent === '存档已导入');
  await b.waitForWidget('btnStart');
  assert.equal(await b.textOf('txtGemAmountHome'), '180.00');
  const kept = Buffer.from(await b.page.evaluate((k) => localStorage.getItem(k), SAVE_KEY), 'latin1');
  assert.ok(kept.includes(Buffer.from([0xe9, 0x94, 0xae, 0xff, 0x20, 0x37])), 'imported with the key as it was');
  await second.close();
});

test('a damaged save holding characters beyond a byte is kept aside as the very text it was', async () => {
  const whole = saveText([['gemAmountKey', 150]]);
  // A line no write of the game makes: characters beyond 255 and a wrong checksum.
  const damaged = whole.replace('end 1', 'I 雷霆 5 00000000\nend 1');
  const context = await contextWithSave(damaged);
  const g = await GamePage.open(context, env.base, 'seed=3');
  await g.waitForWidget('btnStart');
  assert.equal(await g.textOf('txtGemAmountHome'), '150.00', 'the intact records still read');
  const aside = await g.page.evaluate((k) => localStorage.getItem(`${k}.damaged-1`), SAVE_KEY);
  assert.equal(aside, damaged);
  await g.reload();
  assert.equal(await g.page.evaluate((k) => localStorage.getItem(`${k}.damaged-2`), SAVE_KEY), null, 'kept once');
  await context.close();
});

// The browser's answers to the ask for persistent storage, stubbed: granted, refused, or no ask
// offered at all; the page opened from the home screen or in a tab; Chromium's or Safari's engine.
async function keepingPage({ persist, standalone = false, safari = false }) {
  const context = await newContext(env.browser, { ...phone, ...(safari ? { userAgent: IPHONE_SAFARI } : {}) });
  await context.addInitScript(([answer, home]) => {
    window.persistAsked = 0;
    if (answer === 'none') {
      StorageManager.prototype.persist = undefined;
    } else {
      StorageManager.prototype.persisted = async () => false;
      StorageManager.prototype.persist = async () => {
        window.persistAsked += 1;
        return answer === 'granted';
      };
    }
    if (home) Object.defineProperty(Navigator.prototype, 'standalone', { get: () => true });
  }, [persist, standalone]);
  const g = await GamePage.open(context, env.base, 'seed=5');
  await g.waitForWidget('btnStart');
  return { context, g };
}

const asked = (g) => g.page.evaluate(() => window.persistAsked);
const note = (g) => g.page.evaluate(() => {
  const el = document.querySelector('.keep-note.on .keep-note-text');
  return el ? el.textContent : null;
});

// The settings' line: its text, and that it is readable and clear of the popup's buttons.
async function settingsLine(g) {
  await g.click('btnOpenSettingsHome');
  await g.waitForWidget('btnCloseSettingsHome');
  await g.advance(1 / 30);
  const line = await g.page.evaluate(() => {
    const el = document.querySelector('.keep-status');
    if (!el) return null;
    const r = el.getBoundingClientRect();
    const size = parseFloat(getComputedStyle(el).fontSize) * (r.height / el.offsetHeight);
    const close = window.thunderhold.element(window.thunderhold.widget('btnCloseSettingsHome').id).getBoundingClientRect();
    return { text: el.textContent, size, clear: r.top >= close.bottom - 0.5 };
  });
  await g.click('btnCloseSettingsHome');
  return line;
}

// Ends a run the way a player gives one up: settings, end the battle; the game-over panel shows.
async function endARun(g) {
  await g.click('btnStart');
  await g.advance(1);
  await g.click('btnOpenSettings');
  await g.waitForWidget('btnEndBattle', 5);
  await g.click('btnEndBattle');
  await g.waitForWidget('btnNext', 5);
}

test('persistent storage is asked for once the first run ends, and the settings say what the browser answered', async () => {
  const cases = [
    { persist: 'granted', line: '存档已受保护，浏览器不会自行清除', asks: 1 },
    { persist: 'refused', line: '浏览器可能清除存档，请定期导出备份', asks: 1 },
    { persist: 'none', line: '浏览器可能清除存档，请定期导出备份', asks: 0 },
  ];
  for (const c of cases) {
    const { context, g } = await keepingPage(c);
    assert.equal(await asked(g), 0, `${c.persist}: nothing is asked before a run means anything`);
    await endARun(g);
    await g.advance(1 / 30);
    assert.equal(await asked(g), c.asks, c.persist);
    const f = await g.frame();
    assert.ok(shown(f, 'panelGameover'));
    await g.click('btnNext');
    await g.playUntil((fr) => shown(fr, 'btnOpenSettingsHome'), { maxSeconds: 20, chunk: 0.5, what: 'home again' });
    const line = await settingsLine(g);
    assert.ok(line, `${c.persist}: the settings have the line`);
    assert.equal(line.text, c.line, c.persist);
    assert.ok(line.size >= 12, `${c.persist}: the line is ${line.size} CSS px`);
    assert.ok(line.clear, `${c.persist}: the line sits below the popup's buttons`);
    assert.equal(await note(g), null, `${c.persist}: no hint outside Safari`);
    assert.equal(await asked(g), c.asks, `${c.persist}: asked once only`);
    await context.close();
  }
});

test('an installed game asks at once; installing asks too', async () => {
  {
    const { context, g } = await keepingPage({ persist: 'granted', standalone: true, safari: true });
    assert.equal(await asked(g), 1, 'opened from the home screen');
    assert.equal(await note(g), null, 'from the home screen no hint is needed');
    assert.equal((await settingsLine(g)).text, '存档已受保护，浏览器不会自行清除');
    await context.close();
  }
  {
    const { context, g } = await keepingPage({ persist: 'refused' });
    await g.page.evaluate(() => window.dispatchEvent(new Event('appinstalled')));
    await g.page.waitForFunction(() => window.persistAsked === 1);
    assert.equal((await settingsLine(g)).text, '浏览器可能清除存档，请定期导出备份');
    await context.close();
  }
});

test('in a Safari tab the player is told once how to keep the progress, and reminded of the export after a week', async () => {
  const DAY = 24 * 3600 * 1000;
  const { context, g } = await keepingPage({ persist: 'refused', safari: true });
  const hint = await note(g);
  assert.match(hint ?? '', /添加到主屏幕/);
  assert.match(hint ?? '', /导出存档/);
  const ok = await g.page.locator('.keep-note-ok').boundingBox();
  assert.ok(ok.width >= 44 && ok.height >= 44, `the button is ${ok.width}x${ok.height}`);
  await g.page.screenshot({ path: path.join(artifacts, 'keeping-safari-hint.png') });
  await g.page.locator('.keep-note-ok').click();
  assert.equal(await note(g), null);
  assert.equal((await settingsLine(g)).text, '标签页中的存档可能被清除，请添加到主屏幕');
  await g.reload();
  await g.waitForWidget('btnStart');
  assert.equal(await note(g), null, 'told once: the next visit within a week says nothing');

  // The last export eight days ago: reminded; an export a day ago: not.
  for (const [ago, reminded] of [[8 * DAY, true], [1 * DAY, false]]) {
    await g.page.evaluate((ms) => localStorage.setItem('thunderhold.keep.exported', String(Date.now() - ms)), ago);
    await g.reload();
    await g.waitForWidget('btnStart');
    const text = await note(g);
    if (reminded) assert.equal(text, '已经一段时间没有导出存档了。在设置中导出一份备份，以免进度丢失。');
    else assert.equal(text, null, 'exported lately');
  }
  // An export counts from now.
  await g.page.evaluate(() => localStorage.setItem('thunderhold.keep.exported', '0'));
  await g.click('btnOpenSettingsHome');
  await g.waitForWidget('btnExportSave');
  await Promise.all([g.page.waitForEvent('download'), g.click('btnExportSave')]);
  const since = await g.page.evaluate(() => Date.now() - Number(localStorage.getItem('thunderhold.keep.exported')));
  assert.ok(since >= 0 && since < DAY, 'the export was noted');
  await context.close();
});

test('a pixel ratio from the address is held within bounds; one that is no number leaves the device\'s own', async () => {
  const context = await newContext(env.browser, phone);
  const g = new GamePage(await context.newPage());
  for (const [pr, ratio] of [['0', 0.25], ['NaN', 1], ['1e9', 4], ['-3', 0.25], ['2', 2], ['x', 1]]) {
    await g.goto(env.base, `pr=${pr}`);
    const width = await g.page.evaluate(() => document.getElementById('view').width);
    const cssWidth = await g.page.evaluate(() => document.getElementById('view').getBoundingClientRect().width);
    assert.equal(width, Math.floor(cssWidth * ratio), `?pr=${pr}`);
  }
  await context.close();
});

test('the page plays under the server\'s content security policy without one refusal', async () => {
  const context = await newContext(env.browser, phone);
  await context.addInitScript(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation', (e) => window.refused.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const page = await context.newPage();
  const response = await page.goto(`${env.base}?manual=1&seed=2`);
  assert.match(response.headers()['content-security-policy'] ?? '', /frame-ancestors 'none'/);
  await page.waitForFunction(() => !!window.thunderhold, null, { timeout: 30000 });
  await page.evaluate(() => window.thunderhold.advance(2, 1 / 30));
  assert.deepEqual(await page.evaluate(() => window.refused), []);
  await context.close();
});
