// The game's app icon, drawn in code: a thunderbolt over a battlement on a
// night-blue tile. The same shapes give the SVG (the page's own icon) and the
// PNG sizes an installed app needs, rasterised here with supersampling and
// written as PNG with node's zlib, so the build needs no image tool.
import { deflateSync } from 'node:zlib';

// Shapes in a 0…100 square. The battlement: a wall with three merlons.
const WALL = [[18, 92], [18, 56], [28, 56], [28, 64], [40, 64], [40, 56], [60, 56], [60, 64], [72, 64], [72, 56],
  [82, 56], [82, 92]];
// The bolt, from the game's thunder icon, enlarged.
const BOLT = [[56, 4], [22, 54], [46, 54], [38, 96], [80, 36], [55, 36]];
const GATE = [[43, 92], [43, 78], [50, 72], [57, 78], [57, 92]];

const COLORS = {
  top: [0x1e, 0x63, 0xd6], bottom: [0x0d, 0x1b, 0x2a], wall: [0x5d, 0x7a, 0x99], gate: [0x0d, 0x1b, 0x2a],
  bolt: [0xff, 0xd1, 0x66], boltEdge: [0xff, 0x9f, 0x1c],
};

function pointsAttr(poly, scale = 1, offset = 0) {
  return poly.map(([x, y]) => `${(x * scale + offset).toFixed(1)},${(y * scale + offset).toFixed(1)}`).join(' ');
}
const hex = (c) => `#${c.map((v) => v.toString(16).padStart(2, '0')).join('')}`;

// `maskable`: the artwork shrinks into the middle 80 % and the tile fills the square, as launchers
// that cut their own shape expect.
export function iconSvg({ maskable = false } = {}) {
  const s = maskable ? 0.72 : 1;
  const o = maskable ? 14 : 0;
  const radius = maskable ? 0 : 22;
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="${hex(COLORS.top)}"/>` +
    `<stop offset="1" stop-color="${hex(COLORS.bottom)}"/></linearGradient></defs>
<rect width="100" height="100" rx="${radius}" fill="url(#g)"/>
<polygon points="${pointsAttr(WALL, s, o)}" fill="${hex(COLORS.wall)}"/>
<polygon points="${pointsAttr(GATE, s, o)}" fill="${hex(COLORS.gate)}"/>
<polygon points="${pointsAttr(BOLT, s, o)}" fill="${hex(COLORS.bolt)}" stroke="${hex(COLORS.boltEdge)}" ` +
    `stroke-width="${(2.5 * s).toFixed(2)}" stroke-linejoin="round"/>
</svg>
`;
}

function inside(poly, x, y) {
  let hit = false;
  for (let i = 0, j = poly.length - 1; i < poly.length; j = i++) {
    const [xi, yi] = poly[i];
    const [xj, yj] = poly[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
}

function insideRounded(x, y, r) {
  if (r <= 0) return x >= 0 && x <= 100 && y >= 0 && y <= 100;
  const cx = Math.min(Math.max(x, r), 100 - r);
  const cy = Math.min(Math.max(y, r), 100 - r);
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
}

// RGBA pixels of the icon at `size` × `size`.
export function iconPixels(size, { maskable = false } = {}) {
  const s = maskable ? 0.72 : 1;
  const o = maskable ? 14 : 0;
  const place = (poly) => poly.map(([x, y]) => [x * s + o, y * s + o]);
  const wall = place(WALL);
  const gate = place(GATE);
  const bolt = place(BOLT);
  // The bolt's edge: the bolt grown a little about its middle, drawn under it.
  const cx = bolt.reduce((a, q) => a + q[0], 0) / bolt.length;
  const cy = bolt.reduce((a, q) => a + q[1], 0) / bolt.length;
  const edge = bolt.map(([x, y]) => [cx + (x - cx) * 1.08, cy + (y - cy) * 1.05]);
  const radius = maskable ? 0 : 22;
  const n = 4;  // samples per pixel side
  const out = new Uint8Array(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const acc = [0, 0, 0, 0];
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const x = ((px + (sx + 0.5) / n) / size) * 100;
          const y = ((py + (sy + 0.5) / n) / size) * 100;
          if (!insideRounded(x, y, radius)) continue;
          let c;
          if (inside(bolt, x, y)) c = COLORS.bolt;
          else if (inside(edge, x, y)) c = COLORS.boltEdge;
          else if (inside(gate, x, y)) c = COLORS.gate;
          else if (inside(wall, x, y)) c = COLORS.wall;
          else c = COLORS.top.map((t, k) => Math.round(t + (COLORS.bottom[k] - t) * (y / 100)));
          acc[0] += c[0];
          acc[1] += c[1];
          acc[2] += c[2];
          acc[3] += 255;
        }
      }
      const i = (py * size + px) * 4;
      const count = n * n;
      const covered = acc[3] / 255;
      for (let k = 0; k < 3; k++) out[i + k] = covered ? Math.round(acc[k] / covered) : 0;
      out[i + 3] = Math.round(acc[3] / count);
    }
  }
  return out;
}

const CRC = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

export function iconPng(size, options) {
  const px = iconPixels(size, options);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  // Each row filtered by the byte above it (PNG filter 2), which shrinks the icon's flat fields and
  // smooth gradients: the touch icon is part of the first load.
  const row = size * 4;
  const raw = Buffer.alloc(size * (row + 1));
  const bytes = new Uint8Array(px.buffer, px.byteOffset, size * row);
  for (let y = 0; y < size; y++) {
    const at = y * (row + 1);
    raw[at] = 2;
    for (let i = 0; i < row; i++) raw[at + 1 + i] = bytes[y * row + i] - (y ? bytes[(y - 1) * row + i] : 0);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Every icon file the manifest names, by its path under the site.
export function iconFiles() {
  return {
    'icons/icon.svg': Buffer.from(iconSvg()),
    'icons/icon-192.png': iconPng(192),
    'icons/icon-512.png': iconPng(512),
    'icons/icon-maskable-512.png': iconPng(512, { maskable: true }),
    'icons/apple-touch-icon.png': iconPng(180, { maskable: true }),
  };
}
