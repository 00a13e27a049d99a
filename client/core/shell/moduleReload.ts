// Recovery from a module file that is gone (usually because a newer client was deployed):
// the page reloads, at most twice within a minute, so a real fault is not hidden by a loop.

import type { KeyValueStore } from '../storage/browserStorage';

const missingModuleSigns = [
  'Failed to fetch dynamically imported module',
  'Importing a module script failed',
  'Expected a JavaScript-or-Wasm module script',
  'MIME type of "text/html"',
];

const countKey = 'chunk_reload_count';
const timeKey = 'chunk_reload_ts';
const maxReloads = 2;
const resetAfterMs = 60_000;

export function isMissingModuleMessage(message: string): boolean {
  return missingModuleSigns.some((sign) => message.includes(sign));
}

/** Records the reload and answers true when the page should reload now. */
export function claimReload(store: KeyValueStore, now: number): boolean {
  let count = Number(store.get(countKey) ?? '0') || 0;
  const last = Number(store.get(timeKey) ?? '0') || 0;
  if (now - last > resetAfterMs) count = 0;
  if (count >= maxReloads) return false;
  store.set(countKey, String(count + 1));
  store.set(timeKey, String(now));
  return true;
}

function messageOf(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return typeof reason === 'string' ? reason : '';
}

export interface ModuleReloadDeps {
  target: Window;
  store: KeyValueStore;
  reload: () => void;
  now: () => number;
}

/** Installs the three listeners of start-up step 3. */
export function installModuleReload(deps: ModuleReloadDeps): void {
  const reloadFor = (reason: unknown) => {
    if (isMissingModuleMessage(messageOf(reason)) && claimReload(deps.store, deps.now())) {
      deps.reload();
    }
  };
  // The bundler reports a failed preload of a module with this event. It shares the budget of
  // two reloads: a file that is really gone would otherwise reload the page forever.
  deps.target.addEventListener('vite:preloadError', (event) => {
    if (claimReload(deps.store, deps.now())) {
      event.preventDefault();
      deps.reload();
    }
  });
  deps.target.addEventListener('error', (event) => reloadFor(event.error ?? event.message));
  deps.target.addEventListener('unhandledrejection', (event) => reloadFor(event.reason));
}
