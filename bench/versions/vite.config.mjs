// The comparison page, built into LUMERIC_VERSIONS_OUT (run.sh sets it), with the client's own
// plugins so the page is styled as the history panel is.
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath, URL } from "node:url";
import { defineConfig } from "vite";

const here = (path) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here("."),
  base: "./",
  logLevel: "error",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: process.env.LUMERIC_VERSIONS_OUT,
    emptyOutDir: true,
    rolldownOptions: { input: [here("comparison.html")] },
  },
});
