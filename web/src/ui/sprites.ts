// Every sprite the scene names, drawn without image files: icons are small SVG
// shapes used as masks (so a tint recolours them), the rest CSS gradients
// (see style.css: .sp-btn_green and friends). A sprite nobody knows is drawn as
// a plain tinted panel.

// 24 × 24 paths; even-odd filling cuts the holes.
const ICONS: Record<string, string> = {
  thunder: 'M13 1 3 14h7l-1.5 9L20 9h-7.5z',
  gem: 'M6 3h12l4.5 6L12 22 1.5 9zM7 5 4.5 9h15L17 5z',
  coin: 'M12 1.5a10.5 10.5 0 1 0 0 21a10.5 10.5 0 1 0 0-21zm0 3a7.5 7.5 0 1 1 0 15a7.5 7.5 0 1 1 0-15zM10.5 8h3v8h-3z',
  home: 'M12 2.5 1.5 12H5v9.5h5.5v-6h3v6H19V12h3.5z',
  workshop: 'M14.5 2a5.5 5.5 0 0 0-5.2 7.3L2 16.6 7.4 22l7.3-7.3A5.5 5.5 0 0 0 21.6 8l-3.4 3.4-3.6-1-1-3.6L17 3.4A5.5 5.5 0 0 0 14.5 2z',
  cards: 'M3 7h11v15H3zM8 2h13v15h-3V5H8z',
  market: 'M4 8h16l-1.3 14H5.3zM8.5 8V6.5a3.5 3.5 0 0 1 7 0V8h-2.2V6.5a1.3 1.3 0 0 0-2.6 0V8z',
  settings: gear(),
  sound_on: 'M2 8.5h4.5L12 4v16l-5.5-4.5H2zM15 7.5a6 6 0 0 1 0 9l-1.5-1.6a3.8 3.8 0 0 0 0-5.8zM17.8 4.5a10 10 0 0 1 0 15l-1.5-1.6a7.8 7.8 0 0 0 0-11.8z',
  sound_off: 'M2 8.5h4.5L12 4v16l-5.5-4.5H2zM14.5 8.6l1.4-1.4 2.8 2.8 2.8-2.8 1.4 1.4-2.8 2.8 2.8 2.8-1.4 1.4-2.8-2.8-2.8 2.8-1.4-1.4 2.8-2.8z',
  haptic_on: 'M7.5 2h9v20h-9zM9.5 4v16h5V4zM3.5 7h2v10h-2zM18.5 7h2v10h-2zM0.5 9.5h2v5h-2zM21.5 9.5h2v5h-2z',
  haptic_off: 'M7.5 2h9v20h-9zM9.5 4v16h5V4zM2.4 3.8 3.8 2.4l17.8 17.8-1.4 1.4z',
  plus: 'M9.5 3h5v6.5H21v5h-6.5V21h-5v-6.5H3v-5h6.5z',
  minus: 'M3 9.5h18v5H3z',
  pause: 'M5 3h5v18H5zM14 3h5v18h-5z',
  play: 'M6 3l15 9-15 9z',
  lock: 'M5 10h14v12H5zM7.5 10V7a4.5 4.5 0 0 1 9 0v3h-2.4V7a2.1 2.1 0 0 0-4.2 0v3zM11 14h2v4h-2z',
  arrow_left: 'M16 2 6 12l10 10 2.5-2.5L11 12l7.5-7.5z',
  arrow_right: 'M8 2l10 10L8 22l-2.5-2.5L13 12 5.5 4.5z',
  hint_arrow: 'M8.5 1h7v10h5.5L12 23 3 11h5.5z',
  ad: 'M1 4.5h22v15H1zM3 6.5v11h18v-11zM9.5 8.5l6 3.5-6 3.5z',
  gift: 'M2 8h20v4H2zM3.5 13h7.5v9H3.5zM13 13h7.5v9H13zM11 8h2v14h-2zM12 7.5C9 2 4.5 3 5.5 6.2 6.3 8 9.5 7.5 12 7.5zM12 7.5c3-5.5 7.5-4.5 6.5-1.3C17.7 8 14.5 7.5 12 7.5z',
  check: 'M2 12.5l2.6-2.6 4.9 4.9L19.4 4.9 22 7.5 9.5 20z',
  close: 'M4.2 2 12 9.8 19.8 2 22 4.2 14.2 12 22 19.8 19.8 22 12 14.2 4.2 22 2 19.8 9.8 12 2 4.2z',
};

// An icon's own colour, when the image is not tinted.
const ICON_COLOR: Record<string, string> = {
  thunder: '#5fd3ff', gem: '#ff5fa2', coin: '#ffc83d', lock: '#ffd54f', hint_arrow: '#ffe14d', ad: '#ffffff',
  gift: '#ff7597', check: '#69f0ae',
};

function gear(): string {
  const pts: string[] = [];
  for (let i = 0; i < 16; i++) {
    const a = (i / 16) * Math.PI * 2;
    const r = i % 2 === 0 ? 11 : 8;
    pts.push(`${(12 + Math.cos(a) * r).toFixed(2)} ${(12 + Math.sin(a) * r).toFixed(2)}`);
  }
  return `M${pts.join('L')}zM12 8.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7z`;
}

function svgUrl(path: string): string {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000" fill-rule="evenodd" d="${path}"/></svg>`;
  return `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
}

const iconUrls = new Map<string, string>();

// A picture for every card (its sprite card_NN), of what the card does; 24 × 24, even-odd.
function star(points: number, outer: number, inner: number): string {
  const p: string[] = [];
  for (let i = 0; i < points * 2; i++) {
    const a = -Math.PI / 2 + (i * Math.PI) / points;
    const r = i % 2 === 0 ? outer : inner;
    p.push(`${(12 + Math.cos(a) * r).toFixed(2)} ${(12 + Math.sin(a) * r).toFixed(2)}`);
  }
  return `M${p.join('L')}z`;
}
const BOLT = 'M13.5 4 7 13h4.5l-1 7L17 11h-4.6z';
const HEART = 'M12 21.5 3.2 12.7A5.2 5.2 0 0 1 12 5.6a5.2 5.2 0 0 1 8.8 7.1z';
const RING = (r: number) => `M12 ${12 - r}a${r} ${r} 0 1 0 0 ${2 * r}a${r} ${r} 0 1 0 0-${2 * r}z`;
const CARD_ICONS: string[] = [
  'M9 22V10.5C9 6.5 12 2 12 2s3 4.5 3 8.5V22zM8 17h8v2H8z',                                   // heavy warhead
  'M2 5l9 7-9 7zM12 5l9 7-9 7z',                                                              // fast reload
  'M4 22V9h2V5h2.5v4h2.2V5h2.6v4h2.2V5H18v4h2v13h-5.5v-5.5h-5V22z',                          // reinforced tower
  `${HEART}M11 9h2v2.5h2.5v2H13V16h-2v-2.5H8.5v-2H11z`,                                       // nano repair
  `${RING(10)}${RING(7.5)}M11 0h2v9h-2zM11 15h2v9h-2zM0 11h9v2H0zM15 11h9v2h-9z`,               // long-range scope
  'M3 3l5 4.5h8L21 3v11a9 8 0 0 1-18 0zM8 11.5a1.6 1.6 0 1 0 0 3.2a1.6 1.6 0 1 0 0-3.2zm8 0a1.6 1.6 0 1 0 0 3.2a1.6 1.6 0 1 0 0-3.2zM10.5 17h3l-1.5 1.6z', // lucky cat
  `${HEART}${BOLT}`,                                                                          // thunder heart
  `${RING(11)}${RING(8.5)}${RING(6)}${RING(3.5)}`,                                             // quicksand
  'M0.5 12C5 4.5 19 4.5 23.5 12C19 19.5 5 19.5 0.5 12zM12 7.5a4.5 4.5 0 1 0 0 9a4.5 4.5 0 1 0 0-9zM12 10a2 2 0 1 1 0 4a2 2 0 1 1 0-4z', // eagle eye
  'M1.5 12.5h21a10.5 9 0 0 1-21 0zM7.5 3.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7zM16 2a3.5 3.5 0 1 0 0 7a3.5 3.5 0 1 0 0-7z', // treasure bowl
  'M12 1l9.5 4v6.5c0 6-4 10.5-9.5 12.5C6.5 22 2.5 17.5 2.5 11.5V5zM12 4.5 6 7v4.5c0 4 2.5 7 6 8.5z', // steel armour
  star(5, 11.5, 4.8),                                                                         // lucky star
  `${RING(10.5)}${BOLT}`,                                                                     // lightning ball
  `${star(4, 11.5, 3)}${RING(2)}`,                                                            // plasma shot
  star(8, 11.5, 5.5),                                                                         // crit energy
  'M4.5 1.5h15v2.5l-5.5 8 5.5 8v2.5h-15V20l5.5-8-5.5-8zM7.5 4l4.5 6.5L16.5 4z',             // time leap
  `${RING(4)}M9 10.5h14.5v3H9zM9 6.5l13-3 .5 2-13 3zM9 17.5l13 3 .5-2-13-3z`,                 // death ray
  'M12 2.5a9.5 9.5 0 1 0 9.5 9.5h-3A6.5 6.5 0 1 1 12 5.5zM12 8.5a3.5 3.5 0 1 0 3.5 3.5H13a1 1 0 1 1-1-1z', // stun shot
  'M1.5 7h18v10h-18zM19.5 10H22.5v4h-3zM3.5 9v6h5V9zM9.5 9v6h5V9z',                          // capacitor
  'M12 1a4.8 5.3 0 0 0-2.7 9.6H3.5v3.2h6.8V23h3.4v-9.2h6.8v-3.2h-5.8A4.8 5.3 0 0 0 12 1zm0 3.2a2 2.5 0 1 1 0 5a2 2.5 0 1 1 0-5z', // ankh
  'M11 6.5C7 2.5 2 4 0.5 8.5c3 0 5 .8 6 2.5-3 0-5 1.2-5.5 3.2 3-.8 5 0 6 2C8.5 12.5 10.5 10 11 6.5zM13 6.5c4-4 9-2.5 10.5 2-3 0-5 .8-6 2.5 3 0 5 1.2 5.5 3.2-3-.8-5 0-6 2C15.5 12.5 13.5 10 13 6.5zM10.5 8h3v12h-3z', // angel wings
];

// The mask of a card's picture (sprite "card_NN"); a card beyond the list gets the lucky star.
export function cardIcon(index: number): string {
  const key = `card:${index}`;
  let url = iconUrls.get(key);
  if (!url) {
    url = svgUrl(CARD_ICONS[index] ?? CARD_ICONS[11]);
    iconUrls.set(key, url);
  }
  return url;
}

export interface SpriteLook {
  kind: 'icon' | 'styled' | 'flat';
  className: string;
  mask?: string;
  iconColor?: string;
}

const STYLED =
  /^(btn_|panel_|bar_|tab_|banner_|popup_box$|top_bar$|tab_bar$|counter$|dot_red$|clouds$|shine$|hurt_edges$|card_|rarity_|slot_)/;

export function spriteLook(sprite: string): SpriteLook {
  if (sprite.startsWith('icon_')) {
    const name = sprite.slice(5);
    const path = ICONS[name];
    if (path) {
      let url = iconUrls.get(name);
      if (!url) {
        url = svgUrl(path);
        iconUrls.set(name, url);
      }
      return { kind: 'icon', className: 'sp-icon', mask: url, iconColor: ICON_COLOR[name] ?? '#ffffff' };
    }
  }
  if (STYLED.test(sprite)) {
    const card = sprite.match(/^card_(\d+)$/);
    return { kind: 'styled', className: card ? 'sp-card' : `sp-${sprite}` };
  }
  return { kind: 'flat', className: sprite === 'white' ? 'sp-white' : 'sp-unknown' };
}

// The icon drawn inline beside floating currency numbers.
export function iconMask(name: string): string | null {
  return spriteLook(`icon_${name}`).mask ?? null;
}
