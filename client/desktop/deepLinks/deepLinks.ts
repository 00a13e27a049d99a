// Links of the lumeric: scheme that reach the running program: sign-in by the tokens a link
// carries, else navigation to the link's path. Owns the parsing and the one-at-a-time order; the
// session itself is the backend client's.

import type { DesktopBridge } from '../bridge/desktopBridge';
import { followHostEvents } from '../bridge/hostEvents';

export const newUrlEvent = 'deep-link://new-url';

export interface DeepLinkDeps {
  /** Hands the tokens to the backend client; resolves to whether it accepted them as a session. */
  signIn: (accessToken: string, refreshToken: string) => Promise<boolean>;
  navigate: (path: string) => void;
  announceSignIn: () => void;
  log: (message: string, error: unknown) => void;
}

function pathOf(url: URL): string {
  if (url.pathname === '') return '/app';
  return url.pathname.startsWith('/') ? url.pathname : `/${url.pathname}`;
}

function tokensOf(text: string, url: URL): { access: string; refresh: string } | null {
  if (!text.includes('access_token=') && !text.includes('refresh_token=')) return null;
  const fragment = new URLSearchParams(url.hash.replace(/^#/, ''));
  const access = fragment.get('access_token');
  const refresh = fragment.get('refresh_token');
  return access !== null && access !== '' && refresh !== null && refresh !== ''
    ? { access, refresh }
    : null;
}

export async function openDeepLink(text: string, deps: DeepLinkDeps): Promise<void> {
  let url: URL;
  try {
    url = new URL(text);
  } catch (error) {
    deps.log(`[DesktopDeepLink] Failed to parse URL: ${text}`, error);
    return;
  }
  const tokens = tokensOf(text, url);
  const signedIn =
    tokens !== null && (await deps.signIn(tokens.access, tokens.refresh).catch(() => false));
  if (signedIn) {
    deps.announceSignIn();
    deps.navigate('/app');
    return;
  }
  // A refused session lands on the link's path like a link without tokens.
  deps.navigate(pathOf(url));
}

/** Takes an event's URL lists in arrival order, each waiting for the one before it. */
export function createDeepLinkQueue(deps: DeepLinkDeps): (payload: unknown) => Promise<void> {
  let queue = Promise.resolve();
  return (payload) => {
    const urls = Array.isArray(payload)
      ? payload.filter((url): url is string => typeof url === 'string')
      : [];
    queue = queue.then(async () => {
      for (const url of urls) await openDeepLink(url, deps);
    });
    return queue;
  };
}

export function startDeepLinks(bridge: DesktopBridge, deps: DeepLinkDeps): () => void {
  return followHostEvents(bridge, { [newUrlEvent]: createDeepLinkQueue(deps) }, (error) =>
    deps.log('[DesktopDeepLink] Failed to register deep link listener:', error),
  );
}
