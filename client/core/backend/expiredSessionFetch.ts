// The outer fetch wrapper of the backend client: a table, procedure, storage or function call
// answered 401 for an expired access token is repeated once with a freshly refreshed token.
// Owns the single-flight refresh; not the session itself (the backend client keeps it).

type Fetch = typeof fetch;

export interface ExpiredSessionFetchDeps {
  fetch: Fetch;
  /** Refreshes the session; resolves to the new access token, or null when that failed. */
  refreshSession: () => Promise<string | null>;
  now: () => number;
}

// A refresh that ended this recently already answered every 401 of the same burst.
const refreshReuseWindowMs = 100;

function urlOf(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

export function createExpiredSessionFetch(deps: ExpiredSessionFetchDeps): Fetch {
  let refreshInFlight: Promise<string | null> | null = null;
  let lastRefresh: { endedAt: number; token: string | null } | null = null;

  function sharedRefresh(): Promise<string | null> {
    if (refreshInFlight !== null) return refreshInFlight;
    if (lastRefresh !== null && deps.now() - lastRefresh.endedAt < refreshReuseWindowMs) {
      return Promise.resolve(lastRefresh.token);
    }
    refreshInFlight = deps
      .refreshSession()
      .catch(() => null)
      .then((token) => {
        lastRefresh = { endedAt: deps.now(), token };
        refreshInFlight = null;
        return token;
      });
    return refreshInFlight;
  }

  return async (input, init) => {
    // A Request body can be read once; keep a copy for the repeat.
    const retryInput = input instanceof Request ? input.clone() : input;
    const first = await deps.fetch(input, init);
    if (first.status !== 401 || urlOf(input).includes('/auth/v1/')) return first;
    try {
      const body = await first.clone().text();
      if (!body.includes('PGRST303') && !body.includes('JWT expired')) return first;
      const token = await sharedRefresh();
      if (token === null) return first;
      const headers = new Headers(
        init?.headers ?? (retryInput instanceof Request ? retryInput.headers : undefined),
      );
      headers.set('Authorization', `Bearer ${token}`);
      return await deps.fetch(retryInput, { ...init, headers });
    } catch {
      return first;
    }
  };
}
