// Whether the browser will keep the progress. The save lives in the page's local storage, which a
// browser may clear: Chromium under storage pressure unless the site's storage is persistent, and
// Safari (the engine of every iPhone browser) after seven days of use without a visit, unless the
// game was added to the home screen and is opened from there.
//
// - Persistent storage is asked for at a moment that means something to the player: when the
//   first run ends, or when the game is installed (or opened as an installed app).
// - The home screen's settings say whether the progress is kept safe.
// - In a Safari tab the player is told once how to keep the progress (add the game to the home
//   screen, or export the save), and, while it is not kept safe, reminded of the export when the
//   last one (or the first visit) is more than a week old.
// A full or switched-off storage forgets these marks: the hint may show again, nothing worse.
import { readKey as read, writeKey as write } from './pageStore';
import './ui/keeping.css';
import { ownPointer } from './ui/ownPointer';

export const KeepText = {
  safe: '存档已受保护，浏览器不会自行清除',
  atRisk: '浏览器可能清除存档，请定期导出备份',
  safariTab: '标签页中的存档可能被清除，请添加到主屏幕',
  safariHint: '提示：在 Safari 标签页中，七天未打开游戏时进度可能被浏览器清除。'
    + '点“分享”→“添加到主屏幕”，以后从主屏幕进入；或在设置中导出存档备份。',
  exportReminder: '已经一段时间没有导出存档了。在设置中导出一份备份，以免进度丢失。',
  gotIt: '知道了',
} as const;

const TOLD_KEY = 'thunderhold.keep.told'; // the Safari hint was shown
const EXPORTED_KEY = 'thunderhold.keep.exported'; // when the save was last exported (ms)
const SINCE_KEY = 'thunderhold.keep.since'; // the first visit that counted (ms)
const REMIND_AFTER_MS = 7 * 24 * 3600 * 1000;
const SETTINGS = 'panelSettingsHome';
const RUN_OVER = 'panelGameover';

export type Persistence = 'persisted' | 'refused' | 'unavailable' | 'unasked';

// What the page needs of the browser, so that a test can show each branch.
export interface KeepEnvironment {
  storage: { persist?: () => Promise<boolean>; persisted?: () => Promise<boolean> } | undefined;
  standalone: boolean; // opened from the home screen (an installed web app)
  safari: boolean; // Safari's engine, where a tab's storage lasts seven days without a visit
  now: () => number;
}

export function browserEnvironment(): KeepEnvironment {
  const nav = navigator as Navigator & { standalone?: boolean };
  const ua = navigator.userAgent;
  const ios = /iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
  const desktopSafari = /Safari\//.test(ua) && /Apple/.test(navigator.vendor ?? '')
    && !/Chrome|Chromium|CriOS|FxiOS|Edg|OPR|Android/.test(ua);
  return {
    storage: navigator.storage,
    standalone: nav.standalone === true || window.matchMedia?.('(display-mode: standalone)').matches === true,
    safari: ios || desktopSafari,
    now: () => Date.now(),
  };
}

export class Keeper {
  persistence: Persistence = 'unasked';
  private asked = false;
  private readonly note: HTMLDivElement;
  private status: HTMLDivElement | null = null;

  constructor(private readonly env: KeepEnvironment, gameArea: HTMLElement) {
    this.note = document.createElement('div');
    this.note.className = 'keep-note';
    this.note.innerHTML = '<div class="keep-note-text"></div><button type="button" class="keep-note-ok"></button>';
    this.note.querySelector('button')!.textContent = KeepText.gotIt;
    this.note.querySelector('button')!.addEventListener('click', () => this.note.classList.remove('on'));
    ownPointer(this.note);
    gameArea.append(this.note);
    window.addEventListener('appinstalled', () => void this.ask());
  }

  // At launch: what the browser already grants, the ask of an installed app, and the hint or the
  // reminder a Safari tab's player needs.
  async start(): Promise<void> {
    if (!read(SINCE_KEY)) write(SINCE_KEY, String(this.env.now()));
    if (!this.env.storage?.persist) {
      this.persistence = 'unavailable';
    } else if (await this.env.storage.persisted?.().catch(() => false)) {
      this.persistence = 'persisted';
    } else if (this.env.standalone) {
      await this.ask();
    }
    if (this.safariTab() && !read(TOLD_KEY)) {
      write(TOLD_KEY, '1');
      this.say(KeepText.safariHint);
    } else if (!this.safe() && this.safariTab() && this.exportIsOld()) {
      this.say(KeepText.exportReminder);
    }
  }

  // A popup came up (web/src/ui/Access.ts tells): the game-over panel of the first run that ends
  // is the moment to ask; the home screen's settings get their line.
  dialogOpened(dialog: HTMLElement): void {
    const name = dialog.dataset.name;
    if (name === RUN_OVER) void this.ask();
    if (name === SETTINGS) this.showStatus(dialog);
  }

  // The save was exported: the reminder counts from now.
  exported(): void {
    write(EXPORTED_KEY, String(this.env.now()));
  }

  // The line the settings show.
  statusText(): string {
    if (this.safariTab()) return KeepText.safariTab;
    return this.safe() ? KeepText.safe : KeepText.atRisk;
  }

  private async ask(): Promise<void> {
    if (this.asked || this.persistence === 'persisted' || this.persistence === 'unavailable') return;
    this.asked = true;
    const granted = await this.env.storage!.persist!().catch(() => false);
    this.persistence = granted ? 'persisted' : 'refused';
    if (this.status) this.status.textContent = this.statusText();
  }

  private safe(): boolean {
    return this.persistence === 'persisted';
  }

  private safariTab(): boolean {
    return this.env.safari && !this.env.standalone;
  }

  private exportIsOld(): boolean {
    const last = Number(read(EXPORTED_KEY) ?? read(SINCE_KEY) ?? this.env.now());
    return this.env.now() - last > REMIND_AFTER_MS;
  }

  private say(text: string): void {
    this.note.querySelector('.keep-note-text')!.textContent = text;
    this.note.classList.add('on');
  }

  // The line sits at the foot of the settings popup's box, below its lower buttons, laid out in
  // the popup's reference pixels so that it scales with it.
  private showStatus(panel: HTMLElement): void {
    const box = panel.querySelector<HTMLElement>(':scope > .kids > .w[data-name="box"]');
    if (!box) return;
    if (!this.status || this.status.parentElement !== box) {
      this.status = box.querySelector<HTMLDivElement>(':scope > .keep-status') ?? document.createElement('div');
      this.status.className = 'keep-status';
      this.status.setAttribute('role', 'status');
      box.appendChild(this.status);
    }
    const text = this.statusText();
    if (this.status.textContent !== text) this.status.textContent = text;
    this.status.classList.toggle('safe', this.safe() && !this.safariTab());
  }
}
