import { defineConfig, type Plugin } from 'vite';
import { VitePWA } from 'vite-plugin-pwa';

import { iconFiles } from './scripts/icons.mjs';

// The app icons, drawn at build time (scripts/icons.mjs) and written beside the page.
function appIcons(): Plugin {
  return {
    name: 'thunderhold-icons',
    generateBundle() {
      for (const [fileName, source] of Object.entries(iconFiles() as Record<string, Buffer>)) {
        this.emitFile({ type: 'asset', fileName, source });
      }
    },
  };
}

// The page is served from any folder (relative base). The WebAssembly core is
// copied into public/core/ by scripts/copy-core.mjs and loaded at run time, so
// the bundler never parses the generated glue.
//
// Installed as an app: the manifest below, and a service worker that keeps every
// file of the build, the core included, so the game starts without a network
// after the first visit. A new build waits until the player agrees to reload
// (src/ui/UpdatePrompt.ts). Saves live in the page's storage, which the worker
// never touches.
export default defineConfig({
  base: './',
  build: {
    outDir: 'dist',
    target: 'es2022',
    // terser, two passes, packs the script about 4% smaller on the wire than the default
    // minifier: bytes every first visit on a phone waits for.
    minify: 'terser',
    terserOptions: { ecma: 2020, module: true, compress: { passes: 2 }, format: { comments: false } },
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 800,
  },
  plugins: [
    appIcons(),
    VitePWA({
      registerType: 'prompt',
      injectRegister: false,
      manifestFilename: 'manifest.webmanifest',
      includeAssets: [],
      manifest: {
        id: './',
        name: '雷霆要塞',
        short_name: '雷霆要塞',
        description: '守住你的要塞：自动炮塔、升级、卡牌，一波又一波的敌人。',
        lang: 'zh-CN',
        start_url: './',
        scope: './',
        display: 'fullscreen',
        display_override: ['fullscreen', 'standalone'],
        orientation: 'portrait',
        theme_color: '#0d1b2a',
        background_color: '#0b1320',
        icons: [
          { src: 'icons/icon-192.png', sizes: '192x192', type: 'image/png' },
          { src: 'icons/icon-512.png', sizes: '512x512', type: 'image/png' },
          { src: 'icons/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
          { src: 'icons/icon.svg', sizes: 'any', type: 'image/svg+xml' },
        ],
      },
      workbox: {
        // Everything the build wrote, the core and its data included.
        globPatterns: ['**/*.{html,js,mjs,css,wasm,data,json,svg,png}'],  // the plugin adds the manifest itself
        maximumFileSizeToCacheInBytes: 16 * 1024 * 1024,
        // Test and page switches (?seed=, ?manual= …) ask for the same files.
        ignoreURLParametersMatching: [/.*/],
        navigateFallback: 'index.html',
        // Hashed bundle files never change under their name: no cache-busting query for them.
        dontCacheBustURLsMatching: /-[A-Za-z0-9_-]{8}\./,
        cleanupOutdatedCaches: true,
        clientsClaim: false,
        skipWaiting: false,
      },
    }),
  ],
  server: { host: true },
  preview: { host: true },
});
