// What each of the core's widgets is to a keyboard and a screen reader: its role, the name it is
// read by and the state it is in. The one place that maps the widget tree's kinds to roles: a
// button is a button (a tab when it carries a selection picture, a toggle when it carries a
// shine or an on/off icon), a dimmed backdrop that stops taps is a dialog, an amount is named by
// its currency. Everything is read from the drawn tree (the widgets' names, sprites, texts and
// interactable flags, as the core sends them); the core stays the source, and a new control of
// the core is a button read by its own text without a line here.

// Names for controls that show only an icon.
const ICON_NAMES: Record<string, string> = {
  btnOpenSettings: '设置',
  btnOpenSettingsHome: '设置',
  btnTimeUp: '加速',
  btnTimeDown: '减速',
  btnMapLeft: '上一张地图',
  btnMapRight: '下一张地图',
  unlockSlot: '解锁卡槽',
  handle: '收起或展开升级面板',
};

// What an amount's number counts (the icon beside it says it to the eye).
const AMOUNT_NAMES: Record<string, string> = {
  txtCoinAmount: '金币',
  txtThunderAmount: '雷电',
  txtThunderAmountHome: '雷电',
  txtGameoverThunderAmount: '雷电',
  txtGemAmount: '宝石',
  txtGemAmountHome: '宝石',
  txtGameoverGemAmount: '宝石',
  txtHealthAmount: '生命',
  txtTime: '速度',
};

// The currency a price is paid in, by the icon beside it.
const CURRENCY: Record<string, string> = {
  icon_coin: '金币',
  icon_thunder: '雷电',
  icon_gem: '宝石',
};

export type Role = 'button' | 'tab' | 'tablist' | 'dialog' | 'group' | null;

export interface Access {
  role: Role;
  name: string;              // '' when the element's own text names it
  pressed?: boolean;         // a toggle
  selected?: boolean;        // a tab
  disabled?: boolean;        // a control that cannot be used now
  closer?: string;           // a dialog: the name of its close button (Esc presses it)
}

// The widget's element, as Widgets draws it: `data-name`, `data-sprite`, `data-tint` and
// `data-button` ("1" interactable, "0" not) on the element, its text in `.txt`, its children
// under `.kids`.
const kids = (el: HTMLElement): HTMLElement[] =>
  Array.from(el.querySelector(':scope > .kids')?.children ?? []) as HTMLElement[];
const shown = (el: HTMLElement) => el.style.display !== 'none';
const textOf = (el: HTMLElement) => el.querySelector(':scope > .txt')?.textContent?.trim() ?? '';
const child = (el: HTMLElement, name: string) => kids(el).find((k) => k.dataset.name === name && shown(k)) ?? null;

// Every shown text of the widget and below it, in drawing order.
export function textsOf(el: HTMLElement): string[] {
  const out: string[] = [];
  const walk = (e: HTMLElement) => {
    const t = textOf(e);
    if (t) out.push(t);
    for (const k of kids(e)) if (shown(k)) walk(k);
  };
  walk(el);
  return out;
}

export function isControl(el: HTMLElement): boolean {
  return el.dataset.button !== undefined;
}

// A dimmed picture over the whole screen that stops the taps behind it: a popup, read as a dialog.
export function isDialog(el: HTMLElement): boolean {
  if (el.dataset.sprite !== 'white' || isControl(el)) return false;
  const alpha = parseInt((el.dataset.tint ?? '').slice(7, 9) || 'ff', 16) / 255;
  if (alpha >= 0.99 || alpha < 0.2) return false;
  for (let p = el.parentElement; p; p = p.parentElement) if (p.dataset.button !== undefined) return false;
  return true;
}

export function accessOf(el: HTMLElement): Access {
  const name = el.dataset.name ?? '';
  if (isDialog(el)) return dialogAccess(el);
  if (isControl(el)) return controlAccess(el, name);
  if (AMOUNT_NAMES[name]) return { role: 'group', name: AMOUNT_NAMES[name] };
  if (kids(el).length >= 2 && kids(el).every((k) => k.dataset.name && child(k, 'selection') !== null)) {
    return { role: 'tablist', name: '' };
  }
  return { role: null, name: '' };
}

function dialogAccess(el: HTMLElement): Access {
  // Named by its title (or heading); closed by its close button, where it has one.
  let title = '';
  let closer: string | undefined;
  const walk = (e: HTMLElement) => {
    for (const k of kids(e)) {
      if (!shown(k)) continue;
      const n = k.dataset.name ?? '';
      if (!title && (n === 'title' || n === 'heading')) title = textOf(k);
      if (!closer && isControl(k) && /^btnClose/.test(n)) closer = n;
      walk(k);
    }
  };
  walk(el);
  return { role: 'dialog', name: title || textsOf(el)[0] || '提示', closer };
}

function controlAccess(el: HTMLElement, name: string): Access {
  const disabled = el.dataset.button === '0';
  const selection = child(el, 'selection');
  if (selection) {
    return { role: 'tab', name: '', selected: selection.dataset.sprite === 'tab_selected', disabled };
  }
  const shine = child(el, 'shine');
  if (shine) return { role: 'button', name: '', pressed: shine.classList.contains('shine'), disabled };
  const icon = child(el, 'icon');
  const iconSprite = icon?.dataset.sprite ?? '';
  // A toggle shows its state on its icon (sound and vibration on or off).
  const toggle = /^icon_(sound|haptic)_(on|off)$/.exec(iconSprite);
  if (toggle) return { role: 'button', name: '', pressed: toggle[2] === 'on', disabled };
  if (name === 'btnPause') {
    return { role: 'button', name: el.dataset.sprite === 'icon_play' ? '继续' : '暂停', disabled };
  }
  const parts: string[] = [];
  const own = textsOf(el);
  parts.push(ICON_NAMES[name] ?? own.join(' '));
  // A price says what it is paid in; an item's buy button says which item it buys.
  const currency = kids(el).map((k) => (shown(k) ? CURRENCY[k.dataset.sprite ?? ''] : undefined)).find((c) => c);
  if (currency && own.length > 0 && own.every((t) => /^[\d.,KMB]+$/.test(t))) parts[0] = `${own.join(' ')} ${currency}`;
  if (kids(el).some((k) => shown(k) && k.dataset.sprite === 'icon_ad')) parts.push('观看广告');
  const row = el.parentElement?.parentElement as HTMLElement | null;
  if (row?.dataset.name && /^item\d+$/.test(row.dataset.name)) {
    const item = ['name', 'value'].map((n) => (child(row, n) ? textOf(child(row, n)!) : '')).filter((t) => t);
    if (item.length) parts.unshift(item.join(' '));
  }
  if (child(el, 'lock')) parts.push('未解锁');
  if (disabled) {
    const why = refusal(el, name, own, currency);
    if (why) parts.push(why);
  }
  return { role: 'button', name: parts.filter((p) => p).join('，'), disabled };
}

// Why a control says no, in the player's words (the core decided; this only says it).
function refusal(el: HTMLElement, name: string, own: string[], currency: string | undefined): string {
  if (own.includes('MAX')) return '已满级';
  const row = el.parentElement?.parentElement as HTMLElement | null;
  if (row && textsOf(row).includes('MAX')) return '已满级';
  if (currency) return `${currency}不足`;
  if (name === 'btnStart') return '地图未解锁';
  return '';
}
