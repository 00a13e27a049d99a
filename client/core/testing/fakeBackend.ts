// A fake of the backend service at its HTTP edge, for tests that run the real backend client:
// handlers per method and path answer with the bodies the wire protocol gives, and every
// request is recorded.

export interface FakeRequest {
  method: string;
  path: string;
  query: URLSearchParams;
  headers: Headers;
  body: unknown;
}

type Handler = (request: FakeRequest) => Response | Promise<Response>;

export const fakeProjectUrl = 'http://127.0.0.1:54321';
export const fakeSessionKey = 'sb-127-auth-token';

export function json(body: unknown, status = 200, headers: Record<string, string> = {}): Response {
  return new Response(body === undefined ? null : JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json', ...headers },
  });
}

/** An accounts error as the accounts service sends it (the version header makes `code` count). */
export function authError(status: number, code: string, message: string): Response {
  return json({ code, error_code: code, msg: message }, status, {
    'X-Supabase-Api-Version': '2024-01-01',
  });
}

export interface FakeUser {
  id: string;
  email: string;
  identities?: unknown[];
}

export function makeUser(id: string, email = `${id}@example.test`): FakeUser {
  return { id, email, identities: [{ id, provider: 'email' }] };
}

/**
 * JSON in base64url. The backend client refuses a part that leaves one character over (no
 * base64 text has that length), so such JSON gets a trailing space.
 */
function base64Url(value: unknown): string {
  let text = JSON.stringify(value);
  const encode = () => btoa(text).replace(/=+$/, '').replace(/\+/g, '-').replace(/\//g, '_');
  while (encode().length % 4 === 1) text += ' ';
  return encode();
}

/** An access token for `userId` that the backend client accepts (its signature is never checked). */
export function accessToken(userId: string): string {
  const exp = Math.floor(Date.now() / 1000) + 3600;
  return `${base64Url({ alg: 'HS256', typ: 'JWT' })}.${base64Url({ sub: userId, exp, role: 'authenticated' })}.c2lnbmF0dXJl`;
}

export function makeSession(user: FakeUser) {
  const expiresAt = Math.floor(Date.now() / 1000) + 3600;
  return {
    access_token: accessToken(user.id),
    token_type: 'bearer',
    expires_in: 3600,
    expires_at: expiresAt,
    refresh_token: `refresh-${user.id}`,
    user,
  };
}

/** Stores a session as the backend client would have, so the next start is signed in. */
export function storeSession(user: FakeUser): void {
  localStorage.setItem(fakeSessionKey, JSON.stringify(makeSession(user)));
}

export class FakeBackend {
  readonly requests: FakeRequest[] = [];
  private readonly handlers = new Map<string, Handler>();

  on(method: string, path: string, handler: Handler): this {
    this.handlers.set(`${method} ${path}`, handler);
    return this;
  }

  requestsTo(method: string, path: string): FakeRequest[] {
    return this.requests.filter((request) => request.method === method && request.path === path);
  }

  readonly fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const request = new Request(input, init);
    const url = new URL(request.url);
    const text = request.method === 'GET' || request.method === 'HEAD' ? '' : await request.text();
    let body: unknown;
    try {
      body = text === '' ? null : (JSON.parse(text) as unknown);
    } catch {
      body = text;
    }
    const recorded: FakeRequest = {
      method: request.method,
      path: url.pathname,
      query: url.searchParams,
      headers: request.headers,
      body,
    };
    this.requests.push(recorded);
    const handler = this.handlers.get(`${request.method} ${url.pathname}`);
    if (handler !== undefined) return handler(recorded);
    if (url.pathname === '/auth/v1/logout') return new Response(null, { status: 204 });
    return json(
      {
        code: 'PGRST205',
        message: `no fake for ${request.method} ${url.pathname}`,
        details: null,
        hint: null,
      },
      404,
    );
  };
}
