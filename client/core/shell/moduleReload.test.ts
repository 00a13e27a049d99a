import { describe, expect, it } from 'vitest';
import { createMemoryStore } from '../storage/browserStorage';
import { claimReload, installModuleReload, isMissingModuleMessage } from './moduleReload';

describe('isMissingModuleMessage', () => {
  it.each([
    ['Failed to fetch dynamically imported module: http://h/assets/Editor-1.js', true],
    ['Importing a module script failed.', true],
    [
      'Expected a JavaScript-or-Wasm module script but the server responded with a MIME type of "text/html"',
      true,
    ],
    ['Failed to fetch', false],
  ])('recognises %j: %s', (message, expected) => {
    expect(isMissingModuleMessage(message)).toBe(expected);
  });
});

describe('claimReload', () => {
  it('allows exactly two reloads for three failures within a minute', () => {
    const store = createMemoryStore();
    expect([
      claimReload(store, 1_000),
      claimReload(store, 5_000),
      claimReload(store, 9_000),
    ]).toEqual([true, true, false]);
  });

  it('starts counting again when the last reload lies more than a minute back', () => {
    const store = createMemoryStore({ chunk_reload_count: '2', chunk_reload_ts: '1000' });
    expect(claimReload(store, 61_001)).toBe(true);
    expect(store.get('chunk_reload_count')).toBe('1');
    expect(store.get('chunk_reload_ts')).toBe('61001');
  });
});

describe('installModuleReload', () => {
  it('reloads on a rejected module import but not on other rejections', () => {
    const target = new EventTarget() as Window;
    let reloads = 0;
    installModuleReload({
      target,
      store: createMemoryStore(),
      reload: () => reloads++,
      now: () => 0,
    });

    const reject = (reason: unknown) => {
      const event = new Event('unhandledrejection') as PromiseRejectionEvent;
      Object.defineProperty(event, 'reason', { value: reason });
      target.dispatchEvent(event);
    };
    reject(new TypeError('Failed to fetch dynamically imported module: /assets/a.js'));
    reject(new Error('Book not found'));

    expect(reloads).toBe(1);
  });

  it('reloads on a failed module preload at most twice within a minute', () => {
    const target = new EventTarget() as Window;
    let reloads = 0;
    let clock = 0;
    installModuleReload({
      target,
      store: createMemoryStore(),
      reload: () => reloads++,
      now: () => clock,
    });
    for (let attempt = 0; attempt < 3; attempt += 1) {
      clock += 10_000;
      target.dispatchEvent(new Event('vite:preloadError', { cancelable: true }));
    }
    expect(reloads).toBe(2);
  });
});
