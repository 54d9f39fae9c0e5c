// The simulated advertisement: a full-screen overlay the player watches to the
// end (the reward button appears once its seconds have passed) or closes early.
// Either way the core is told, and the game goes on from its completion. It is a
// modal dialog: focus moves into it and back when it goes, Tab stays inside,
// and Esc closes it as its ✕ does.
import type { AdState } from '../snapshot';
import { ownPointer } from './ownPointer';

export class AdOverlay {
  private readonly el: HTMLDivElement;
  private readonly title: HTMLDivElement;
  private readonly count: HTMLDivElement;
  private readonly bar: HTMLDivElement;
  private readonly claim: HTMLButtonElement;
  private readonly close: HTMLButtonElement;
  private current: string | null = null;
  private answered = false;
  private returnTo: HTMLElement | null = null;
  private readonly written = new Map<HTMLElement, string>();  // the text each part shows

  constructor(parent: HTMLElement, private readonly finish: (watched: boolean) => void) {
    this.el = document.createElement('div');
    this.el.className = 'ad';
    this.el.setAttribute('role', 'dialog');
    this.el.setAttribute('aria-modal', 'true');
    this.el.setAttribute('aria-label', '广告');
    this.el.innerHTML = `
      <div class="ad-card">
        <div class="ad-tag">广告</div>
        <div class="ad-title"></div>
        <div class="ad-art"><div class="ad-bolt"></div></div>
        <div class="ad-count" role="timer" aria-live="off"></div>
        <div class="ad-bar"><div></div></div>
        <button class="ad-claim" type="button">领取奖励</button>
      </div>
      <button class="ad-close" type="button" aria-label="关闭">✕</button>`;
    this.title = this.el.querySelector('.ad-title')!;
    this.count = this.el.querySelector('.ad-count')!;
    this.bar = this.el.querySelector('.ad-bar > div')!;
    this.claim = this.el.querySelector('.ad-claim')!;
    this.close = this.el.querySelector('.ad-close')!;
    // The overlay's own buttons: the game behind it sees none of these events.
    ownPointer(this.el);
    this.claim.addEventListener('click', () => this.answer(true));
    this.close.addEventListener('click', () => this.answer(false));
    this.el.addEventListener('keydown', (e) => this.key(e));
    window.addEventListener('keydown', (e) => {
      if (this.current !== null && e.key === 'Escape' && !this.el.contains(e.target as Node)) this.key(e);
    });
    parent.appendChild(this.el);
  }

  private key(e: KeyboardEvent): void {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      if (!e.repeat) this.answer(false);
    } else if (e.key === 'Tab') {
      // Focus goes round the overlay's own buttons.
      const buttons = [this.close, this.claim].filter((b) => !b.hidden);
      const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
      const next = buttons[(at + (e.shiftKey ? buttons.length - 1 : 1) + buttons.length) % buttons.length];
      e.preventDefault();
      e.stopPropagation();
      next?.focus();
    }
  }

  update(ad: AdState | null): void {
    const id = ad ? `${ad.type}|${ad.placement}` : null;
    if (id !== this.current) {
      this.current = id;
      this.answered = false;
      this.el.classList.toggle('on', ad !== null);
      if (ad) this.write(this.title, ad.type === 'rewarded' ? '观看完整广告即可获得奖励' : '精彩推荐');
      if (ad) {
        const active = document.activeElement as HTMLElement | null;
        if (active && !this.el.contains(active)) this.returnTo = active;
        this.close.focus({ preventScroll: true });
      } else {
        const back = this.returnTo;
        this.returnTo = null;
        if (back?.isConnected && !back.closest('[inert]')) back.focus({ preventScroll: true });
      }
    }
    if (!ad) return;
    const left = Math.max(0, ad.length - ad.elapsed);
    const done = left <= 0;
    // Each part is written only when it changes: a text rewritten under a finger that is pressing
    // it loses the press (WebKit then sends no click, and the overlay would never close).
    this.write(this.count, done ? '广告已播放完毕' : `还剩 ${Math.ceil(left)} 秒`);
    const width = `${Math.min(100, (ad.elapsed / Math.max(0.01, ad.length)) * 100).toFixed(1)}%`;
    if (this.bar.style.width !== width) this.bar.style.width = width;
    if (this.claim.hidden === done) {
      this.claim.hidden = !done;
      // Watched to the end: the reward is the next thing to take.
      if (done && this.el.contains(document.activeElement)) this.claim.focus({ preventScroll: true });
    }
    this.write(this.claim, ad.type === 'rewarded' ? '领取奖励' : '继续游戏');
  }

  private write(el: HTMLElement, text: string): void {
    if (this.written.get(el) === text) return;
    this.written.set(el, text);
    el.textContent = text;
  }

  private answer(watched: boolean): void {
    if (this.answered || this.current === null) return;
    this.answered = true;
    this.finish(watched);
  }
}
