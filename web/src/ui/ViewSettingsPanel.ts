// The page's own display settings inside both settings popups: the switch that turns motion
// down (减少动态效果) and the text size (文字大小: 标准 / 大 / 特大). The core's popup keeps room
// for them between its toggles and its lower buttons; they are laid out in its reference
// pixels, so they scale with it. The game behind sees none of their pointer events.
import { calm, onViewSettings, setCalm, setTextSize, TEXT_SIZES, textSize } from './ViewSettings';
import { ownPointer } from './ownPointer';

const PANELS = new Set(['panelSettingsHome', 'panelSettingsIG']);

export function addViewSettings(dialog: HTMLElement): void {
  if (!PANELS.has(dialog.dataset.name ?? '')) return;
  const box = dialog.querySelector<HTMLElement>(':scope > .kids > .w[data-name="box"]');
  if (!box || box.querySelector(':scope > .view-settings')) return;
  const block = document.createElement('div');
  block.className = 'view-settings';
  block.innerHTML = `
    <button type="button" class="vs-motion" role="switch">
      <span>减少动态效果</span><span class="vs-state"></span>
    </button>
    <div class="vs-caption" id="vs-size-${dialog.dataset.id}">文字大小</div>
    <div class="vs-sizes" role="group" aria-labelledby="vs-size-${dialog.dataset.id}">
      ${TEXT_SIZES.map((s, i) => `<button type="button" data-size="${i}">${s.label}</button>`).join('')}
    </div>`;
  ownPointer(block);
  const motion = block.querySelector<HTMLButtonElement>('.vs-motion')!;
  motion.addEventListener('click', () => setCalm(!calm()));
  for (const b of block.querySelectorAll<HTMLButtonElement>('[data-size]')) {
    b.addEventListener('click', () => setTextSize(Number(b.dataset.size)));
  }
  const show = () => {
    motion.setAttribute('aria-checked', String(calm()));
    block.querySelector('.vs-state')!.textContent = calm() ? '开' : '关';
    for (const b of block.querySelectorAll<HTMLButtonElement>('[data-size]')) {
      b.setAttribute('aria-pressed', String(Number(b.dataset.size) === textSize()));
    }
  };
  show();
  onViewSettings(show);
  box.appendChild(block);
}
