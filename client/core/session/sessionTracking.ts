// The rules of the session context: which user is applied when, including the cached user that
// keeps an offline start inside a native app signed in. Independent of React so it can be tested.

import type { User } from '@supabase/supabase-js';

export interface SessionLookup {
  user: User | null;
  error: unknown;
}

export interface SessionSource {
  getSession(): Promise<SessionLookup>;
  /** Reports every change of the session; the first report is the initial session. */
  onChange(listener: (event: string, user: User | null) => void): () => void;
}

export interface SessionTrackingDeps {
  source: SessionSource;
  isNativeApp: boolean;
  cachedUser: User | null;
  /** True for a lookup failure caused by a service that could not be reached. */
  isUnreachable: (error: unknown) => boolean;
  setTimer: (run: () => void, ms: number) => unknown;
  clearTimer: (timer: unknown) => void;
  apply: (user: User | null, event: string) => void;
}

const cachedUserDelayMs = 3_000;

/** Starts following the session; returns the function that stops it. */
export function startSessionTracking(deps: SessionTrackingDeps): () => void {
  const { cachedUser, isNativeApp } = deps;
  let stopped = false;
  let lookupDone = false;
  const apply = (user: User | null, event: string) => {
    if (!stopped) deps.apply(user, event);
  };

  const timer =
    isNativeApp && cachedUser !== null
      ? deps.setTimer(() => {
          if (!lookupDone) apply(cachedUser, 'CACHED_USER');
        }, cachedUserDelayMs)
      : null;

  const fallback = (error: unknown) =>
    isNativeApp && cachedUser !== null && deps.isUnreachable(error) ? cachedUser : null;

  deps.source
    .getSession()
    .then(
      ({ user, error }) => (user !== null ? user : error ? fallback(error) : null),
      (thrown: unknown) => fallback(thrown),
    )
    .then((user) => {
      lookupDone = true;
      apply(user, 'SESSION_LOOKUP');
    });

  let firstReport = true;
  const unsubscribe = deps.source.onChange((event, user) => {
    const initial = firstReport && event === 'INITIAL_SESSION';
    firstReport = false;
    if (initial && isNativeApp && user === null && cachedUser !== null) return;
    apply(user, event);
  });

  return () => {
    stopped = true;
    if (timer !== null) deps.clearTimer(timer);
    unsubscribe();
  };
}

/** Keeps product analytics' identity in step with the applied user. */
export function createIdentityFollower(analytics: {
  identify: (id: string, properties: { email: string | null }) => void;
  reset: () => void;
}) {
  let lastUserId: string | null = null;
  let lastIdentified: string | null = null;
  return (user: User | null) => {
    const id = user?.id ?? null;
    if (lastUserId !== null && id !== lastUserId) {
      analytics.reset();
      lastIdentified = null;
    }
    lastUserId = id;
    if (user === null) return;
    const email = user.email?.trim().toLowerCase() ?? null;
    const identity = `${user.id}|${email ?? ''}`;
    if (identity !== lastIdentified) {
      analytics.identify(user.id, { email });
      lastIdentified = identity;
    }
  };
}
