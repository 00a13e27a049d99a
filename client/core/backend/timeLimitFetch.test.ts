import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTimeLimitFetch, timeLimitFor } from './timeLimitFetch';

/** A server that never answers; the request ends only when its signal aborts. */
const hangingFetch = ((_input: RequestInfo | URL, init?: RequestInit) =>
  new Promise<Response>((_resolve, reject) => {
    init?.signal?.addEventListener('abort', () => reject(init.signal?.reason as Error));
  })) as typeof fetch;

describe('timeLimitFor', () => {
  it.each([
    ['http://h/auth/v1/token?grant_type=password', 10_000],
    ['http://h/rest/v1/books', 15_000],
    ['http://h/rest/v1/rpc/get_counts', 15_000],
    ['http://h/functions/v1/send-email', null],
    ['http://h/storage/v1/object/avatars/u/1.jpg', null],
  ])('gives %s a limit of %s', (url, expected) => {
    expect(timeLimitFor(url)).toBe(expected);
  });
});

describe('createTimeLimitFetch', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('ends a hanging table request inside a native app with a TimeoutError', async () => {
    const wrapped = createTimeLimitFetch({ fetch: hangingFetch, isNativeApp: true });
    const request = wrapped('http://h/rest/v1/books', {});
    const outcome = expect(request).rejects.toMatchObject({
      name: 'TimeoutError',
      message: 'Request timed out after 15000ms',
    });
    await vi.advanceTimersByTimeAsync(15_000);
    await outcome;
  });

  it('leaves requests in a plain browser without a limit of its own', async () => {
    const wrapped = createTimeLimitFetch({ fetch: hangingFetch, isNativeApp: false });
    let settled = false;
    void wrapped('http://h/rest/v1/books', {}).finally(() => (settled = true));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(settled).toBe(false);
  });

  it("still lets the caller's own signal abort the request", async () => {
    const wrapped = createTimeLimitFetch({ fetch: hangingFetch, isNativeApp: true });
    const caller = new AbortController();
    const request = wrapped('http://h/auth/v1/user', { signal: caller.signal });
    const outcome = expect(request).rejects.toMatchObject({ name: 'AbortError' });
    caller.abort(new DOMException('stopped', 'AbortError'));
    await outcome;
  });

  it('clears the timer when the answer arrives', async () => {
    const answering = (() => Promise.resolve(new Response('[]'))) as typeof fetch;
    const wrapped = createTimeLimitFetch({ fetch: answering, isNativeApp: true });
    await wrapped('http://h/rest/v1/books', {});
    expect(vi.getTimerCount()).toBe(0);
  });
});
