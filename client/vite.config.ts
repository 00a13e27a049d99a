import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  // Relative asset addresses let the desktop host serve the same build from its private origin.
  base: './',
  plugins: [react(), tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    rolldownOptions: {
      // The relationship map's library ships its compiler runtime marked "use no memo", a hint
      // for that compiler, which this build does not run: dropping it in the bundle changes
      // nothing. Every other warning stays.
      onLog(level, log, handler) {
        if (log.code === 'MODULE_LEVEL_DIRECTIVE' && log.id?.includes('react-compiler-runtime')) {
          return;
        }
        handler(level, log);
      },
      output: {
        // The shared libraries get modules of their own, cached across releases: those of the
        // shell are preloaded with the page, the editor's and the charts' come with the first
        // screen that needs them; screens load on first use.
        codeSplitting: {
          groups: [
            {
              name: 'react',
              test: /node_modules[\\/](react|react-dom|scheduler|react-router|react-router-dom)[\\/]/,
            },
            { name: 'backend-client', test: /node_modules[\\/](@supabase|tslib|iceberg-js)[\\/]/ },
            {
              name: 'components',
              test: /node_modules[\\/](@radix-ui|@floating-ui|sonner|react-remove-scroll[^\\/]*|react-style-singleton|use-callback-ref|use-sidecar|aria-hidden|react-helmet-async)[\\/]/,
            },
            { name: 'query-cache', test: /node_modules[\\/]@tanstack[\\/]/ },
            { name: 'i18n', test: /node_modules[\\/](i18next|react-i18next)[\\/]/ },
            {
              name: 'rich-text',
              test: /node_modules[\\/](@tiptap|prosemirror-[^\\/]*|orderedmap|rope-sequence|w3c-keyname|linkifyjs)[\\/]/,
            },
            { name: 'charts', test: /node_modules[\\/](recharts|d3-[^\\/]*|victory-vendor)[\\/]/ },
          ],
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    // Tests run packages as Node loads them; the DOCX reader's Node build opens files by path
    // and buffer only, so tests take its browser build, which reads bytes as the worker does.
    alias: { mammoth: 'mammoth/mammoth.browser.js' },
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    setupFiles: ['./test-setup.ts'],
    unstubGlobals: true,
    restoreMocks: true,
    // Whole-screen journeys render the real client in jsdom; on a busy two-core machine one can
    // take several seconds. The limit only guards against hangs, it measures nothing.
    testTimeout: 30_000,
  },
});
