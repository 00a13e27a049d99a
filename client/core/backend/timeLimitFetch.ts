// The inner fetch wrapper of the backend client: inside a native app a request that hangs ends
// after a limit chosen by its address, so an offline desktop start does not wait forever.

type Fetch = typeof fetch;

/** The limit for a request address in milliseconds, or null for none. */
export function timeLimitFor(url: string): number | null {
  if (url.includes('/auth/v1/')) return 10_000;
  if (url.includes('/rest/v1/')) return 15_000;
  return null;
}

export interface TimeLimitFetchDeps {
  fetch: Fetch;
  isNativeApp: boolean;
}

export function createTimeLimitFetch(deps: TimeLimitFetchDeps): Fetch {
  if (!deps.isNativeApp) return deps.fetch;
  return async (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    const limit = timeLimitFor(url);
    if (limit === null) return deps.fetch(input, init);

    const controller = new AbortController();
    const callerSignal = init?.signal ?? (input instanceof Request ? input.signal : null);
    const followCaller = () => controller.abort(callerSignal?.reason);
    if (callerSignal?.aborted) followCaller();
    callerSignal?.addEventListener('abort', followCaller, { once: true });
    const timer = setTimeout(() => {
      controller.abort(new DOMException(`Request timed out after ${limit}ms`, 'TimeoutError'));
    }, limit);
    try {
      return await deps.fetch(input, { ...init, signal: controller.signal });
    } finally {
      clearTimeout(timer);
      callerSignal?.removeEventListener('abort', followCaller);
    }
  };
}
