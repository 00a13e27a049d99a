// The screen width classes every screen arranges itself by: narrow below 768 px (phones),
// medium up to 1023 px (tablets), wide from 1024 px.

import { useSyncExternalStore } from 'react';

export type ScreenWidth = 'narrow' | 'medium' | 'wide';

const narrowQuery = '(max-width: 767px)';
const wideQuery = '(min-width: 1024px)';

function matches(query: string): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(query).matches;
}

export function currentScreenWidth(): ScreenWidth {
  if (matches(narrowQuery)) return 'narrow';
  return matches(wideQuery) ? 'wide' : 'medium';
}

/** For code outside components: notices that are not shown on narrow screens. */
export function isSmallScreen(): boolean {
  return currentScreenWidth() === 'narrow';
}

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const queries = [window.matchMedia(narrowQuery), window.matchMedia(wideQuery)];
  queries.forEach((query) => query.addEventListener('change', onChange));
  return () => queries.forEach((query) => query.removeEventListener('change', onChange));
}

export function useScreenWidth(): ScreenWidth {
  return useSyncExternalStore(subscribe, currentScreenWidth);
}
