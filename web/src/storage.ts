// Progress the player can trust in this browser, around the core's save (app/BrowserSaveBackend):
//
// - One tab owns the game at a time. A tab takes the game with a Web Lock; a second tab says the
//   game is open elsewhere and offers to take it over here. The tab that loses the game stops
//   saving at once and says so, and a tab that takes the game back starts it afresh from the
//   storage, so no write ever puts older progress back over newer. The owning tab's claim is also
//   kept in the storage (OWNER_KEY), which the core checks before every write; without Web Locks
//   (a page served over plain http on the local network) that claim alone decides: the tab opened
//   last has the game, and the others offer to take it back.
// - When the storage refuses writes (full) the game plays on from the save it read, the core
//   tries every frame again, and the player reads that the progress is not being kept.
// - The save can be exported as a file and imported on another device (the buttons in the home
//   screen's settings); an import must be a whole save and replaces the progress after asking.
import type { Core } from './core';
import { readKey } from './pageStore';
import './ui/cover.css';
import './ui/saves.css';
import { ownPointer } from './ui/ownPointer';

const OWNER_KEY = 'thunderhold.owner'; // as app/BrowserSaveBackend.h names it
const LOCK_NAME = 'thunderhold.game';
const MAX_IMPORT_BYTES = 1 << 20; // a save is a few kilobytes
const EXPORT_NAME = 'thunderhold-save.txt';

export const SaveText = {
  elsewhere: '游戏已在另一个标签页中打开',
  elsewhereHint: '在这里继续后，另一个标签页将停止保存进度。',
  takeOver: '在此继续',
  full: '存储空间已满，最新进度暂时无法保存。'
    + '请清理浏览器存储空间，游戏会继续尝试保存。',
  unreadable: '无法使用浏览器中的存档，本次游戏的进度不会被保存。',
  memory: '浏览器存储不可用，关闭页面后进度将丢失。',
  exported: '存档已导出',
  imported: '存档已导入',
  importConfirm: '导入的存档会替换当前的全部进度，确定导入吗？',
  notASave: '无法导入：这不是一个完整的雷霆要塞存档。',
  tooLarge: '无法导入：文件太大，不是雷霆要塞存档。',
  importRefused: '无法导入：浏览器存储拒绝写入。',
} as const;

// The core's answers of th_save_state.
const SaveState = { Saved: 0, Refused: 1, NotSaving: 2, PageOnly: 3, TakenElsewhere: 4 } as const;

interface LockManager {
  request(name: string, options: { ifAvailable?: boolean; steal?: boolean },
    callback: (lock: unknown) => Promise<void> | void): Promise<void>;
}

export class SaveGuard {
  // This tab holds the game: the page steps the core only then.
  owned = false;
  // Starts the game afresh from the storage (after a take-over or an import); set by the page.
  onRestart: () => void = () => undefined;
  // The save went out as a file.
  onExport: () => void = () => undefined;

  private readonly token = `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
  private readonly notice: HTMLDivElement;
  private readonly toast: HTMLDivElement;
  private readonly away: HTMLDivElement;
  private waiting: (() => void) | null = null;
  private noticeState: number = SaveState.Saved;
  private toastTimer = 0;
  private toastWithSettings = false;

  constructor(private readonly core: Core, gameArea: HTMLElement) {
    this.notice = div('saves-notice');
    this.toast = div('saves-toast');
    gameArea.append(this.notice, this.toast);
    this.away = div('saves-away cover');
    this.away.innerHTML = `
      <div class="saves-away-card cover-card">
        <div class="saves-away-title cover-title">${SaveText.elsewhere}</div>
        <div class="saves-away-hint">${SaveText.elsewhereHint}</div>
        <button class="saves-take-over" type="button">${SaveText.takeOver}</button>
      </div>`;
    ownPointer(this.away);
    this.away.querySelector('button')!.addEventListener('click', () => void this.takeOver());
    document.body.appendChild(this.away);

    // Another tab wrote its claim. Tabs opened at once (a browser restoring its session) all
    // claim, and each hears of the others' claims in any order, the earlier ones late: what
    // decides is the claim the storage holds now, the last one made, so exactly one tab keeps
    // the game, with or without Web Locks.
    window.addEventListener('storage', (e) => {
      if (e.key !== OWNER_KEY || !this.owned) return;
      const holder = readKey(OWNER_KEY);
      if (holder !== null && holder !== this.token) this.lose();
    });
    // A press on an export or import button: acted on inside the gesture, which a file chooser
    // needs (on the window, so after the game area's own handler has given the press to the core).
    window.addEventListener('pointerup', () => this.serveRequests());
    window.addEventListener('pointerdown', () => {
      if (!this.toastWithSettings) this.hideToast();
    }, true);
  }

  // Resolves once this tab holds the game: at once when no other tab has it open, else when the
  // player takes it over here.
  async claim(): Promise<void> {
    if (await this.acquire(false)) return;
    this.away.classList.add('on');
    await new Promise<void>((resolve) => {
      this.waiting = resolve;
    });
  }

  // Whether this tab may write the game's storage now, by the same claim the core checks before it
  // writes the save: the tab holds the game and no other tab's claim is stored (the kept run,
  // web/src/runKeeper.ts, is written with the same care as the save).
  mayWrite(): boolean {
    if (!this.owned) return false;
    const held = readKey(OWNER_KEY);
    return held === null || held === this.token;
  }

  // After every drawn frame: the storage notice and the buttons' requests. The export's and the
  // import's word answers the home settings and goes with them: it never stays over the home
  // screen after they close.
  afterFrame(settingsOpen: boolean): void {
    this.serveRequests();
    if (!settingsOpen && this.toastWithSettings) this.hideToast();
    const state = this.owned ? this.core.saveState() : SaveState.Saved;
    if (state === SaveState.TakenElsewhere) {
      this.lose(); // the core met another tab's claim before this page heard of it
      return;
    }
    this.showNotice(state);
  }

  private async takeOver(): Promise<void> {
    if (!(await this.acquire(true))) return;
    this.away.classList.remove('on');
    const first = this.waiting;
    this.waiting = null;
    if (first) {
      first(); // the game starts here for the first time
    } else {
      this.onRestart(); // it was played elsewhere meanwhile: read it afresh
    }
  }

  private acquire(steal: boolean): Promise<boolean> {
    const locks = (navigator as Navigator & { locks?: LockManager }).locks;
    if (!locks) {
      this.own();
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      locks.request(LOCK_NAME, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        this.own();
        resolve(true);
        return new Promise<void>(() => undefined); // held for as long as the page lives
      }).catch(() => {
        // Taken by another tab.
        if (this.owned) this.lose();
        resolve(false);
      });
    });
  }

  private own(): void {
    this.owned = true;
    this.core.claimSaves(this.token);
    try {
      localStorage.setItem(OWNER_KEY, this.token);
    } catch {
      // A full storage: no other tab's claim may stay, or this tab could never write; the core
      // stores the claim with its first write that goes through.
      try {
        localStorage.removeItem(OWNER_KEY);
      } catch {
        // no storage at all: the save lives in this page only
      }
    }
  }

  private lose(): void {
    this.owned = false;
    this.core.releaseSaves();
    this.showNotice(SaveState.Saved);
    this.away.classList.add('on');
  }

  private showNotice(state: number): void {
    if (state === this.noticeState) return;
    this.noticeState = state;
    const text = state === SaveState.Refused ? SaveText.full
      : state === SaveState.NotSaving ? SaveText.unreadable
        : state === SaveState.PageOnly ? SaveText.memory : '';
    this.notice.textContent = text;
    this.notice.classList.toggle('on', text !== '');
    if (text) console.warn(`thunderhold: ${this.core.saveProblem() || text}`);
  }

  // A short word for the player. One said inside the settings closes with them; one said after
  // they are gone (the import, whose restart closes them) goes at the first touch, so it never
  // stands between the thumb and the tab bar it is drawn over.
  private say(text: string, withSettings = true): void {
    this.toast.textContent = text;
    this.toast.classList.add('on');
    this.toastWithSettings = withSettings;
    window.clearTimeout(this.toastTimer);
    this.toastTimer = window.setTimeout(() => this.hideToast(), 3000);
  }

  private hideToast(): void {
    this.toast.classList.remove('on');
    this.toastWithSettings = false;
  }

  private serveRequests(): void {
    const request = this.core.clientRequest();
    if (request === 1) this.exportSave();
    if (request === 2) this.chooseImport();
  }

  private exportSave(): void {
    const url = URL.createObjectURL(new Blob([this.core.exportSave() as BlobPart], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = EXPORT_NAME;
    document.body.appendChild(a);
    a.click();
    a.remove();
    window.setTimeout(() => URL.revokeObjectURL(url), 60000);
    this.say(SaveText.exported);
    this.onExport();
  }

  private chooseImport(): void {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.addEventListener('change', () => {
      const file = input.files?.[0];
      if (file) void this.importFile(file);
    });
    input.click();
  }

  private async importFile(file: File): Promise<void> {
    if (file.size > MAX_IMPORT_BYTES) {
      this.say(SaveText.tooLarge);
      return;
    }
    // The file's bytes as they are: decoding them as text would change any byte of 0x80 or more.
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!this.core.isWholeSave(bytes)) {
      this.say(SaveText.notASave);
      return;
    }
    if (!window.confirm(SaveText.importConfirm)) return;
    const result = this.core.importSave(bytes);
    if (result === 0) {
      this.onRestart();
      this.say(SaveText.imported, false);
    } else {
      this.say(result === 1 ? SaveText.notASave : SaveText.importRefused);
    }
  }
}

function div(className: string): HTMLDivElement {
  const el = document.createElement('div');
  el.className = className;
  return el;
}
