import { describe, expect, it, vi } from 'vitest';
import { resolveConfig } from '../config/runtimeConfig';
import {
  FakeBackend,
  fakeProjectUrl,
  json,
  makeSession,
  makeUser,
  storeSession,
} from '../testing/fakeBackend';
import { createBackendClient } from './backendClient';
import { isNetworkFailure } from './errorTests';

const ada = makeUser('00000000-0000-4000-8000-00000000000a');
const config = resolveConfig(
  [{ projectUrl: fakeProjectUrl, publishableKey: 'pk-test' }],
  'http://localhost',
);

describe('createBackendClient', () => {
  it('refreshes an expired session once for ten table calls and repeats each with the new token', async () => {
    storeSession(ada);
    const fresh = {
      ...makeSession(ada),
      access_token: 'fresh.access.token',
      refresh_token: 'refresh-2',
    };
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/books', (request) =>
        request.headers.get('Authorization') === `Bearer ${fresh.access_token}`
          ? json([{ id: 'b1' }])
          : json({ code: 'PGRST303', message: 'JWT expired', details: null, hint: null }, 401),
      )
      .on('POST', '/auth/v1/token', () => json(fresh));
    vi.stubGlobal('fetch', backend.fetch);
    const client = createBackendClient(config, false);

    const results = await Promise.all(
      Array.from({ length: 10 }, () => client.from('books').select('id')),
    );

    expect(results.map((result) => [result.status, result.data])).toEqual(
      Array(10).fill([200, [{ id: 'b1' }]]),
    );
    expect(backend.requestsTo('POST', '/auth/v1/token')).toHaveLength(1);
    expect(backend.requestsTo('GET', '/rest/v1/books')).toHaveLength(20);
  });

  it('hands the caller the second 401 when the repeated call is refused too', async () => {
    storeSession(ada);
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/books', () =>
        json({ code: 'PGRST303', message: 'JWT expired', details: null, hint: null }, 401),
      )
      .on('POST', '/auth/v1/token', () =>
        json({ ...makeSession(ada), access_token: 'still.not.good' }),
      );
    vi.stubGlobal('fetch', backend.fetch);
    const client = createBackendClient(config, false);

    const result = await client.from('books').select('id');

    expect(result.status).toBe(401);
    expect(result.error?.code).toBe('PGRST303');
    expect(backend.requestsTo('GET', '/rest/v1/books')).toHaveLength(2);
  });

  it('ends a hanging table read inside a native app as a lost connection', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
    const hanging = (_input: RequestInfo | URL, init?: RequestInit) =>
      new Promise<Response>((_resolve, reject) => {
        init?.signal?.addEventListener('abort', () => reject(init.signal?.reason as Error));
      });
    vi.stubGlobal('fetch', hanging);
    const client = createBackendClient(config, true);

    // The query starts when it is awaited; start it now, before time moves on.
    const pending = Promise.resolve(client.from('books').select('id'));
    // Each try ends after 15 s; the client repeats a failed read three times, 1, 2 and 4 s later.
    // Each try starts after the previous one settled, so time moves on in steps.
    for (let step = 0; step < 8; step += 1) await vi.advanceTimersByTimeAsync(10_000);
    const result = await pending;
    vi.useRealTimers();

    expect(result.status).toBe(0);
    expect(result.error?.message).toBe('TimeoutError: Request timed out after 15000ms');
    expect(isNetworkFailure(result)).toBe(true);
  });
});
