// The editor screen's three arrangements by window width: narrow below 768 px, medium up to
// 1023 px, wide from 1024 px.

import { useSyncExternalStore } from 'react';

export type ScreenWidth = 'narrow' | 'medium' | 'wide';

const narrowQuery = '(max-width: 767px)';
const wideQuery = '(min-width: 1024px)';

function matches(query: string): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(query).matches;
}

function currentWidth(): ScreenWidth {
  if (matches(narrowQuery)) return 'narrow';
  return matches(wideQuery) ? 'wide' : 'medium';
}

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const queries = [window.matchMedia(narrowQuery), window.matchMedia(wideQuery)];
  queries.forEach((query) => query.addEventListener('change', onChange));
  return () => queries.forEach((query) => query.removeEventListener('change', onChange));
}

export function useScreenWidth(): ScreenWidth {
  return useSyncExternalStore(subscribe, currentWidth);
}
