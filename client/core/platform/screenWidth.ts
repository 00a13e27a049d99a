// The screen width classes: below 768 px "small" (mobile), 768-1023 px medium (tablet).

import { useSyncExternalStore } from 'react';

const smallScreenQuery = '(max-width: 767px)';

export function isSmallScreen(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(smallScreenQuery).matches;
}

function subscribe(onChange: () => void): () => void {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(smallScreenQuery);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

export function useIsSmallScreen(): boolean {
  return useSyncExternalStore(subscribe, isSmallScreen);
}
