// A part of the page's own over the game (a cover, a note, a panel's block of page controls):
// the pointer's presses, moves, ends and the wheel on it stay with it, so the game behind never
// takes them for a tap, a drag or a scroll of its own.
const POINTER_EVENTS = ['pointerdown', 'pointerup', 'pointermove', 'pointercancel', 'wheel', 'touchstart'] as const;

export function ownPointer(el: HTMLElement): void {
  for (const type of POINTER_EVENTS) el.addEventListener(type, (e) => e.stopPropagation());
}
