// The two typing pages, built into LUMERIC_TYPING_OUT (run.sh sets it).
import { fileURLToPath, URL } from 'node:url';
import { defineConfig } from 'vite';

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here('.'),
  base: './',
  logLevel: 'error',
  build: {
    outDir: process.env.LUMERIC_TYPING_OUT,
    emptyOutDir: true,
    rolldownOptions: { input: [here('baseline.html'), here('lumeric.html')] },
  },
});
