// Writes the brotli (.br) and gzip (.gz) forms beside every compressible file of the built game,
// once at build time at the strongest settings, so that serve.mjs sends them as they are.
//   node scripts/compress.mjs [DIST]   (default: dist)
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { compressDir } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(here, '..', process.argv[2] ?? 'dist');
const { files, raw, br, gz } = await compressDir(dist);
console.log(`compress: ${files} files in ${path.relative(process.cwd(), dist) || dist}: ` +
  `${(raw / 1024).toFixed(0)} KiB, brotli ${(br / 1024).toFixed(0)} KiB, gzip ${(gz / 1024).toFixed(0)} KiB`);
