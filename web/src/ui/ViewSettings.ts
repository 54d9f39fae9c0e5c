// How the page draws the game for this player, kept by the page (none of it is a game rule):
// motion turned down (following the system's wish until the player chooses) and the text size
// (standard, large, extra large, on top of the browser's own default font size).
import { readKey, writeKey } from '../pageStore';

const MOTION_KEY = 'thunderhold.reduceMotion';
const TEXT_KEY = 'thunderhold.textSize';

export const TEXT_SIZES = [
  { label: '标准', scale: 1 },
  { label: '大', scale: 1.25 },
  { label: '特大', scale: 1.5 },
] as const;

const systemCalm = typeof matchMedia === 'function' ? matchMedia('(prefers-reduced-motion: reduce)') : null;
const listeners = new Set<() => void>();

// The choices as read or made this visit: read from the storage once, so that a frame asking
// for them costs no storage read; a storage that refuses keeps the choice for this visit only.
const session = new Map<string, string | null>();

function read(key: string): string | null {
  if (!session.has(key)) session.set(key, readKey(key));
  return session.get(key) ?? null;
}

function store(key: string, value: string): void {
  writeKey(key, value);
  session.set(key, value);
}

// Motion turned down: the player's choice, else the system's.
export function calm(): boolean {
  const own = read(MOTION_KEY);
  if (own === 'on') return true;
  if (own === 'off') return false;
  return systemCalm?.matches ?? false;
}

export function setCalm(on: boolean): void {
  store(MOTION_KEY, on ? 'on' : 'off');
  changed();
}

export function textSize(): number {
  const i = Number(read(TEXT_KEY));
  return Number.isInteger(i) && i >= 0 && i < TEXT_SIZES.length ? i : 0;
}

export function setTextSize(i: number): void {
  store(TEXT_KEY, String(i));
  changed();
}

// The browser's default font size against the usual 16 px, as the player set it there.
let browserScale = 1;
export function readBrowserFontSize(): void {
  const probe = document.createElement('div');
  probe.style.cssText = 'position:absolute;visibility:hidden;font-size:medium';
  document.body.appendChild(probe);
  browserScale = Math.max(1, (parseFloat(getComputedStyle(probe).fontSize) || 16) / 16);
  probe.remove();
}

// How much larger than the core's size texts are drawn.
export function textScale(): number {
  return TEXT_SIZES[textSize()].scale * browserScale;
}

export function onViewSettings(f: () => void): void {
  listeners.add(f);
}

function changed(): void {
  show();
  for (const f of listeners) f();
}

// The page's own texts follow the text size through --text-scale.
function show(): void {
  const root = document.documentElement;
  root.classList.toggle('calm', calm());
  root.style.setProperty('--text-scale', String(textScale()));
}

systemCalm?.addEventListener?.('change', changed);
export function applyViewSettings(): void {
  readBrowserFontSize();
  show();
}
