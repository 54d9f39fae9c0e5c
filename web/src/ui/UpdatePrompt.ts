// The installed game keeps every file of its build in the service worker's
// cache, so it starts without a network. When a newer build has been fetched
// in the background, a small notice offers to switch to it; the player decides
// when (never in the middle of a tap), and progress is written first. Saves
// stay in the page's storage, which an update never touches.
import { registerSW } from 'virtual:pwa-register';

export class UpdatePrompt {
  private readonly el: HTMLDivElement;

  constructor(host: HTMLElement, beforeUpdate: () => void) {
    this.el = document.createElement('div');
    this.el.className = 'update';
    this.el.setAttribute('role', 'status');
    const text = document.createElement('span');
    text.textContent = '新版本已就绪';
    const now = document.createElement('button');
    now.className = 'update-now';
    now.textContent = '更新';
    const later = document.createElement('button');
    later.className = 'update-later';
    later.textContent = '稍后';
    this.el.append(text, now, later);
    host.appendChild(this.el);
    // The notice's own buttons: their presses never reach the game below.
    for (const b of [now, later]) b.addEventListener('pointerdown', (e) => e.stopPropagation());
    now.addEventListener('click', () => {
      beforeUpdate();
      this.el.classList.remove('on');
      void switchToWaiting();
    });
    later.addEventListener('click', () => this.el.classList.remove('on'));
  }

  // Registers the worker (where the browser has them: a secure page).
  start(): void {
    if (!('serviceWorker' in navigator)) return;
    registerSW({
      immediate: true,
      onNeedRefresh: () => this.el.classList.add('on'),
      onRegisterError: (e: unknown) => console.info('service worker not registered', e),
    });
  }
}

// Lets the waiting worker take over, then loads the page again from it. (A page of the first
// visit is not under any worker yet, so the reload waits for the new one to be active rather
// than for a change of controller.)
async function switchToWaiting(): Promise<void> {
  const waiting = (await navigator.serviceWorker.getRegistration())?.waiting;
  if (!waiting) {
    location.reload();
    return;
  }
  waiting.addEventListener('statechange', () => {
    if (waiting.state === 'activated') location.reload();
  });
  waiting.postMessage({ type: 'SKIP_WAITING' });
}
