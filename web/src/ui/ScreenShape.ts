// The shape of the screen the game draws on. The 3D view fills the window
// (less the banner's strip while one shows). The widgets' canvas lies inside
// the safe area (clear of a notch and a home bar): on a phone of 9:16 or taller
// it is 1080 reference pixels wide and as tall as the window's aspect makes it,
// so that widgets anchored to an edge reach that edge; on an upright tablet it
// is 1920 tall and as wide as the aspect makes it; a window wider than tall
// keeps a portrait canvas of 1080 × 1920 in the middle, the battle filling the rest.
export const REF_W = 1080;
export const REF_H = 1920;

export interface Insets {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface Shape {
  gameW: number;     // CSS pixels of the game area (the 3D view)
  gameH: number;
  bannerH: number;   // CSS pixels of the banner strip under it (0 when hidden)
  scale: number;     // CSS pixels per reference pixel
  canvasW: number;   // reference pixels of the widgets' canvas
  canvasH: number;
  left: number;      // where the canvas sits in the game area, CSS pixels
  top: number;
  // The view's rectangle in canvas pixels, origin at the canvas's bottom left.
  view: { x: number; y: number; w: number; h: number };
}

// How tall the banner strip is on a window `width` CSS pixels wide.
export function bannerHeight(width: number): number {
  return Math.round(Math.max(50, Math.min(90, (width * 150) / REF_W)));
}

export function screenShape(width: number, height: number, insets: Insets, bannerShown: boolean): Shape {
  const bannerH = bannerShown ? bannerHeight(width) + insets.bottom : 0;
  const gameW = Math.max(1, width);
  const gameH = Math.max(1, height - bannerH);
  // The safe area of the game area; the banner already keeps clear of the home bar.
  const safeW = Math.max(1, gameW - insets.left - insets.right);
  const safeH = Math.max(1, gameH - insets.top - (bannerShown ? 0 : insets.bottom));
  let scale: number;
  let canvasH: number;
  let canvasW = REF_W;
  // A phone of 9:16 or taller (the window's own shape, before the banner's strip):
  // 1080 wide, as tall as the aspect makes it.
  const phone = (width - insets.left - insets.right) * REF_H <= (height - insets.top - insets.bottom) * REF_W + 1;
  if (phone || safeW * REF_H <= safeH * REF_W) {
    scale = safeW / REF_W;
    canvasH = safeH / scale;
  } else if (safeW <= safeH) {
    // A tablet, wider than 9:16 but still upright: 1920 tall, wider than 1080, so the
    // screens keep their height and the bars still reach the sides.
    scale = safeH / REF_H;
    canvasH = REF_H;
    canvasW = safeW / scale;
  } else {
    // Landscape: a portrait column as tall as the window, no wider than it.
    scale = Math.min(safeH / REF_H, safeW / REF_W);
    canvasH = safeH / scale;
  }
  const left = insets.left + (safeW - canvasW * scale) / 2;
  const top = insets.top;
  const view = {
    x: -left / scale,
    y: -(gameH - top - canvasH * scale) / scale,
    w: gameW / scale,
    h: gameH / scale,
  };
  return { gameW, gameH, bannerH, scale, canvasW, canvasH, left, top, view };
}

// The safe-area insets the browser reports (env(safe-area-inset-*)), in CSS pixels.
export function safeInsets(): Insets {
  const probe = document.createElement('div');
  probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(probe);
  const s = getComputedStyle(probe);
  const insets = {
    top: parseFloat(s.paddingTop) || 0,
    right: parseFloat(s.paddingRight) || 0,
    bottom: parseFloat(s.paddingBottom) || 0,
    left: parseFloat(s.paddingLeft) || 0,
  };
  probe.remove();
  return insets;
}
