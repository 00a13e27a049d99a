import { describe, expect, it } from 'vitest';
import { createExpiredSessionFetch } from './expiredSessionFetch';

const tableUrl = 'http://127.0.0.1:9/rest/v1/books?select=*';
const expiredBody = '{"code":"PGRST303","message":"JWT expired"}';

/** A server that answers 401 "JWT expired" until it sees the fresh token. */
function makeServer(options: { expiredBody?: string; url?: string } = {}) {
  const seenTokens: string[] = [];
  const fetch = (_input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const auth = new Headers(init?.headers).get('Authorization') ?? '';
    seenTokens.push(auth);
    if (auth === 'Bearer fresh') return Promise.resolve(new Response('[]', { status: 200 }));
    return Promise.resolve(new Response(options.expiredBody ?? expiredBody, { status: 401 }));
  };
  return { fetch: fetch as typeof globalThis.fetch, seenTokens };
}

function makeRefresher(token: string | null) {
  const state = { calls: 0 };
  const refreshSession = async () => {
    state.calls += 1;
    await new Promise((resolve) => setTimeout(resolve, 0));
    return token;
  };
  return { state, refreshSession };
}

describe('createExpiredSessionFetch', () => {
  it('repeats a call answered "JWT expired" once with the refreshed token', async () => {
    const server = makeServer();
    const refresher = makeRefresher('fresh');
    const wrapped = createExpiredSessionFetch({ ...server, ...refresher, now: Date.now });

    const response = await wrapped(tableUrl, { headers: { Authorization: 'Bearer old' } });

    expect(response.status).toBe(200);
    expect(refresher.state.calls).toBe(1);
    expect(server.seenTokens).toEqual(['Bearer old', 'Bearer fresh']);
  });

  it('shares one refresh among ten calls that expire at the same time', async () => {
    const server = makeServer();
    const refresher = makeRefresher('fresh');
    const wrapped = createExpiredSessionFetch({ ...server, ...refresher, now: Date.now });

    const responses = await Promise.all(
      Array.from({ length: 10 }, () =>
        wrapped(tableUrl, { headers: { Authorization: 'Bearer old' } }),
      ),
    );

    expect(responses.map((r) => r.status)).toEqual(Array(10).fill(200));
    expect(refresher.state.calls).toBe(1);
  });

  it('starts a new refresh once 100 ms have passed since the last one ended', async () => {
    let clock = 0;
    const server = makeServer();
    const refresher = makeRefresher('fresh');
    const wrapped = createExpiredSessionFetch({ ...server, ...refresher, now: () => clock });

    await wrapped(tableUrl, { headers: { Authorization: 'Bearer old' } });
    clock = 50;
    await wrapped(tableUrl, { headers: { Authorization: 'Bearer old' } });
    expect(refresher.state.calls).toBe(1);
    clock = 200;
    await wrapped(tableUrl, { headers: { Authorization: 'Bearer old' } });
    expect(refresher.state.calls).toBe(2);
  });

  it.each([
    { name: 'an accounts address', url: 'http://127.0.0.1:9/auth/v1/user', body: expiredBody },
    {
      name: 'a 401 for another reason',
      url: tableUrl,
      body: '{"code":"42501","message":"permission denied"}',
    },
  ])('returns the first answer unchanged for $name', async ({ url, body }) => {
    const server = makeServer({ expiredBody: body });
    const refresher = makeRefresher('fresh');
    const wrapped = createExpiredSessionFetch({ ...server, ...refresher, now: Date.now });

    const response = await wrapped(url, {});

    expect(response.status).toBe(401);
    expect(await response.text()).toBe(body);
    expect(refresher.state.calls).toBe(0);
  });

  it('returns the first 401 when the refresh fails', async () => {
    const server = makeServer();
    const refresher = makeRefresher(null);
    const wrapped = createExpiredSessionFetch({ ...server, ...refresher, now: Date.now });

    const response = await wrapped(tableUrl, {});

    expect(response.status).toBe(401);
    expect(await response.json()).toMatchObject({ code: 'PGRST303' });
    expect(server.seenTokens).toHaveLength(1);
  });
});
