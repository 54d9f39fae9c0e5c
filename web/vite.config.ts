import { defineConfig } from 'vite';

// The page is served from any folder (relative base). The WebAssembly core is
// copied into public/core/ by scripts/copy-core.mjs and loaded at run time, so
// the bundler never parses the generated glue.
export default defineConfig({
  base: './',
  build: {
    outDir: 'dist',
    target: 'es2022',
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 800,
  },
  server: { host: true },
  preview: { host: true },
});
