// Going on with a kept run (web/src/runKeeper.ts keeps it): the offer, the rebuild's progress (from
// the run's snapshot when one fits) and the notice when a kept run cannot be gone on with. Loaded
// only when the page finds a kept run.
import type { Core } from './core';
import './ui/cover.css';
import './ui/resume.css';

export const ResumeText = {
  title: '上一局还没有打完',
  wave: (n: number) => `第 ${n} 波的战斗还在等你。`,
  goOn: '继续上一局',
  giveUp: '放弃',
  rebuilding: '正在恢复上一局…',
  setAside: '上一局无法恢复，已另行保存；你的存档没有受到影响。',
} as const;

// Plays the kept log in the core in slices of about 100 ms, the bar showing how far it has come:
// from the snapshot when one fits, else (or when the one put back does not come to the digest)
// from the start.
export async function rebuild(core: Core, log: string, host: HTMLElement,
  findSnapshot: (() => Promise<{ begin: () => string | null; undo: () => void } | null>) | null):
  Promise<string | null> {
  const cover = el('div', 'resume-cover cover on');
  cover.setAttribute('role', 'status');
  cover.innerHTML = `<div class="resume-card cover-card"><div class="resume-title cover-title">${ResumeText.rebuilding}</div>
    <div class="resume-bar"><div class="resume-fill"></div></div><div class="resume-share">0%</div></div>`;
  host.appendChild(cover);
  const fill = cover.querySelector<HTMLElement>('.resume-fill')!;
  const share = cover.querySelector<HTMLElement>('.resume-share')!;
  const started = performance.now();
  const play = async (begin: () => string | null): Promise<string | null> => {
    try {
      const begun = begin();
      if (begun) return begun;
      let work = 2000;
      for (;;) {
        const t0 = performance.now();
        const done = core.resumeStep(work);
        const spent = performance.now() - t0;
        if (done < 0) return core.error() || 'the kept run does not fit this version of the game';
        fill.style.width = `${Math.round(done * 100)}%`;
        share.textContent = `${Math.floor(done * 100)}%`;
        if (done >= 1) break;
        work = Math.max(200, Math.min(1e6, Math.round(work * 100 / Math.max(1, spent))));
        await new Promise((r) => setTimeout(r, 0));
      }
      return core.resumeFinish();
    } catch (e) {
      return `the core failed while rebuilding (${String(e)})`;
    }
  };
  const w = window as unknown as { thunderholdResumeMs?: number; thunderholdResumedFrom?: string };
  w.thunderholdResumedFrom = undefined;
  try {
    const snapshot = findSnapshot ? await findSnapshot().catch(() => null) : null;
    let problem: string | null = 'no snapshot';
    if (snapshot) {
      problem = await play(snapshot.begin);
      if (problem) {
        console.warn(`thunderhold: the run's snapshot does not fit (${problem}); the whole journal is replayed`);
        snapshot.undo();
      }
    }
    w.thunderholdResumedFrom = problem ? 'journal' : 'snapshot';
    if (problem) problem = await play(() => core.resumeBegin(log));
    console.info(`thunderhold: the kept run was rebuilt in ${Math.round(performance.now() - started)} ms`
      + ` from the ${w.thunderholdResumedFrom}`);
    w.thunderholdResumeMs = performance.now() - started;
    return problem;
  } finally {
    cover.remove();
  }
}

// The offer: true to go on with the kept run, false to give it up.
export function ask(host: HTMLElement, wave: number): Promise<boolean> {
  const cover = el('div', 'resume-cover cover on');
  // A modal dialog: named by its title, focus on its first answer.
  cover.setAttribute('role', 'dialog');
  cover.setAttribute('aria-modal', 'true');
  cover.setAttribute('aria-label', ResumeText.title);
  cover.innerHTML = `<div class="resume-card cover-card">
      <div class="resume-title cover-title">${ResumeText.title}</div>
      ${wave > 0 ? `<div class="resume-hint">${ResumeText.wave(wave)}</div>` : ''}
      <button class="resume-go" type="button">${ResumeText.goOn}</button>
      <button class="resume-drop" type="button">${ResumeText.giveUp}</button>
    </div>`;
  host.appendChild(cover);
  return new Promise((resolve) => {
    const answer = (goOn: boolean) => {
      cover.remove();
      resolve(goOn);
    };
    const go = cover.querySelector<HTMLButtonElement>('.resume-go')!;
    const drop = cover.querySelector<HTMLButtonElement>('.resume-drop')!;
    go.addEventListener('click', () => answer(true));
    drop.addEventListener('click', () => answer(false));
    // Tab goes between the two answers.
    cover.addEventListener('keydown', (e) => {
      if (e.key !== 'Tab') return;
      e.preventDefault();
      (document.activeElement === go ? drop : go).focus();
    });
    go.focus();
  });
}

export function notice(host: HTMLElement, text: string): void {
  const n = el('div', 'resume-notice on');
  n.textContent = text;
  n.addEventListener('click', () => n.remove());
  host.appendChild(n);
  window.setTimeout(() => n.remove(), 8000);
}

function el(tag: string, className: string): HTMLElement {
  const e = document.createElement(tag);
  e.className = className;
  return e;
}
