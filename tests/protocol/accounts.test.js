// Accounts as the app uses them through the real client library: sign-up (new and taken
// addresses), sign-in and its errors and rate limit, refresh-token rotation, sign-out scopes,
// the recovery and address-change links followed through the outbox, confirmation before
// sign-in, malformed calls, and two server processes sharing one database.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { TestServer, engineName } from './lib/server.js';

const newEmail = () => `${randomUUID()}@example.test`;

// POSTs `body` (text or an object) to an accounts endpoint the way the client library does.
async function post(server, path, body, headers = {}) {
  const response = await fetch(`${server.url}/auth/v1/${path}`, {
    method: 'POST',
    headers: { apikey: server.publishableKey, 'Content-Type': 'application/json;charset=UTF-8', ...headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: response.status, headers: response.headers, body: await response.json().catch(() => null) };
}

// Opens an e-mailed link as a browser would, without following the redirect.
async function open(link) {
  const response = await fetch(link, { redirect: 'manual' });
  const location = response.headers.get('location') ?? '';
  const [target, fragment = ''] = location.split('#');
  return { status: response.status, target, fragment: Object.fromEntries(new URLSearchParams(fragment)) };
}

function assertAuthError(error, status, code) {
  assert.ok(error, `expected ${code}, got success`);
  assert.equal(error.status, status, JSON.stringify(error));
  assert.equal(error.code, code, JSON.stringify(error));
}

describe('accounts', () => {
  let server;
  before(async () => {
    server = await TestServer.start();
  });
  after(() => server?.stop());

  describe('sign-up', () => {
    test('a new address gets an account, a session, its profile and its onboarding row', async () => {
      const email = newEmail();
      const { client, user, session } = await server.signUp(email);
      assert.ok(session?.access_token);
      assert.equal(user.email, email);
      assert.equal(user.identities.length, 1);
      const profile = await client.from('profiles').select('id, email').eq('id', user.id).single();
      assert.deepEqual(profile.data, { id: user.id, email });
      const onboarding = await client.from('user_onboarding').select('onboarding_complete').eq('user_id', user.id);
      assert.deepEqual(onboarding.data, [{ onboarding_complete: false }]);
    });

    test('a taken address answers a user without identities, no session, and sends nothing', async () => {
      const { email } = await server.signUp();
      const mails = server.outbox().length;
      const { data, error } = await server.authClient().auth.signUp({ email, password: 'another-password' });
      assert.equal(error, null);
      assert.equal(data.session, null);
      assert.deepEqual(data.user.identities, []);
      assert.equal(server.outbox().length, mails);
    });

    test('sign-ups for one new address at the same moment make one account', async () => {
      const email = newEmail();
      const answers = await Promise.all(
        Array.from({ length: 6 }, () => server.authClient().auth.signUp({ email, password: 'secret-password' })),
      );
      assert.deepEqual(answers.map((a) => a.error), Array(6).fill(null));
      assert.equal(answers.filter((a) => a.data.session !== null).length, 1);
      assert.equal(answers.filter((a) => a.data.user.identities.length === 0).length, 5);
    });

    test('a short password and a malformed address are refused', async () => {
      const weak = await server.authClient().auth.signUp({ email: newEmail(), password: '12345' });
      assertAuthError(weak.error, 422, 'weak_password');
      assert.deepEqual(weak.error.reasons, ['length']);
      const malformed = await server.authClient().auth.signUp({ email: 'no-address', password: 'secret-password' });
      assertAuthError(malformed.error, 400, 'email_address_invalid');
    });
  });

  describe('sign-in', () => {
    test('a wrong password and an unknown address fail alike', async () => {
      const { email } = await server.signUp();
      for (const attempt of [{ email, password: 'wrong-password' }, { email: newEmail(), password: 'secret-password' }]) {
        const { error } = await server.authClient().auth.signInWithPassword(attempt);
        assertAuthError(error, 400, 'invalid_credentials');
        assert.equal(error.message, 'Invalid login credentials');
      }
    });

    test('repeated failures are answered 429, the right password too', async () => {
      const { email, password } = await server.signUp();
      const client = server.authClient();
      for (let i = 0; i < 5; i++) {
        const { error } = await client.auth.signInWithPassword({ email, password: 'wrong-password' });
        assertAuthError(error, 400, 'invalid_credentials');
      }
      const { error } = await client.auth.signInWithPassword({ email, password });
      assertAuthError(error, 429, 'over_request_rate_limit');
    });

    test('the right password signs in and the user reads itself', async () => {
      const { email, password, user } = await server.signUp();
      const client = server.authClient();
      const { data, error } = await client.auth.signInWithPassword({ email, password });
      assert.equal(error, null);
      assert.equal(data.user.id, user.id);
      const me = await client.auth.getUser();
      assert.equal(me.data.user.email, email);
    });
  });

  describe('sessions', () => {
    test('a refresh rotates the refresh token, and two parallel refreshes both succeed', async () => {
      const { client, session } = await server.signUp();
      const { data, error } = await client.auth.refreshSession();
      assert.equal(error, null);
      assert.notEqual(data.session.refresh_token, session.refresh_token);

      const token = data.session.refresh_token;
      const both = await Promise.all([1, 2].map(() => post(server, 'token?grant_type=refresh_token', { refresh_token: token })));
      for (const answer of both) {
        assert.equal(answer.status, 200, JSON.stringify(answer.body));
        assert.ok(answer.body.access_token && answer.body.user);
      }
      assert.notEqual(both[0].body.refresh_token, both[1].body.refresh_token);
    });

    test('an expired access token is refused on a table call with 401 PGRST303', async () => {
      const { user } = await server.signUp();
      const expired = server.client({ token: server.mintToken({ sub: user.id }, { expiresIn: -60 }) });
      const { error, status } = await expired.from('profiles').select('id');
      assert.equal(status, 401);
      assert.equal(error.code, 'PGRST303');
    });

    test('a global sign-out ends the other sessions of the account', async () => {
      const { email, password, client: first } = await server.signUp();
      const second = server.authClient();
      const signedIn = await second.auth.signInWithPassword({ email, password });
      assert.equal(signedIn.error, null);

      assert.equal((await first.auth.signOut()).error, null);
      const { error } = await second.auth.getUser();
      assert.equal(error?.name, 'AuthSessionMissingError');
      const refresh = await post(server, 'token?grant_type=refresh_token', { refresh_token: signedIn.data.session.refresh_token });
      assert.equal(refresh.status, 400);
      assert.equal(refresh.body.code, 'refresh_token_not_found');
    });

    test('a local sign-out leaves the other sessions', async () => {
      const { email, password, client: first } = await server.signUp();
      const second = server.authClient();
      await second.auth.signInWithPassword({ email, password });
      assert.equal((await first.auth.signOut({ scope: 'local' })).error, null);
      assert.equal((await second.auth.getUser()).error, null);
    });
  });

  describe('password recovery', () => {
    test('the mailed link signs in for a new password, once', async () => {
      const { email, password } = await server.signUp();
      const client = server.authClient();
      const asked = await client.auth.resetPasswordForEmail(email, { redirectTo: `${server.url}/reset-password` });
      assert.deepEqual(asked, { data: {}, error: null });

      const mail = server.lastMailTo(email);
      assert.equal(mail.subject, 'Reset your Lumeric password');
      const opened = await open(mail.link);
      assert.equal(opened.status, 303);
      assert.equal(opened.target, `${server.url}/reset-password`);
      assert.equal(opened.fragment.type, 'recovery');
      assert.equal(opened.fragment.token_type, 'bearer');

      const { error } = await client.auth.setSession({
        access_token: opened.fragment.access_token,
        refresh_token: opened.fragment.refresh_token,
      });
      assert.equal(error, null);
      assert.equal((await client.auth.updateUser({ password: 'a-new-password' })).error, null);
      assertAuthError((await server.authClient().auth.signInWithPassword({ email, password })).error, 400, 'invalid_credentials');
      assert.equal((await server.authClient().auth.signInWithPassword({ email, password: 'a-new-password' })).error, null);

      const again = await open(mail.link);
      assert.equal(again.target, `${server.url}/reset-password`);
      assert.equal(again.fragment.error_code, 'otp_expired');
      assert.equal(again.fragment.access_token, undefined);
    });

    test('an address without an account gets the same answer and no mail', async () => {
      const email = newEmail();
      const asked = await server.authClient().auth.resetPasswordForEmail(email);
      assert.deepEqual(asked, { data: {}, error: null });
      assert.equal(server.lastMailTo(email), undefined);
    });

    test('a link asked for a foreign address leads to the site instead', async () => {
      const { email } = await server.signUp();
      await server.authClient().auth.resetPasswordForEmail(email, { redirectTo: 'https://evil.example/steal' });
      const opened = await open(server.lastMailTo(email).link);
      assert.equal(opened.target, server.url);
      assert.ok(opened.fragment.access_token);
    });
  });

  test('an address change waits for the link sent to the new address', async () => {
    const { client, email, user } = await server.signUp();
    const next = newEmail();
    const asked = await client.auth.updateUser({ email: next });
    assert.equal(asked.error, null);
    assert.equal(asked.data.user.email, email);
    assert.equal(asked.data.user.new_email, next);

    const opened = await open(server.lastMailTo(next).link);
    assert.equal(opened.fragment.type, 'email_change');
    const me = await client.auth.getUser();
    assert.equal(me.data.user.email, next);
    const profile = await client.from('profiles').select('email').eq('id', user.id).single();
    assert.equal(profile.data.email, next);
  });

  describe('bad input', () => {
    test('malformed and oversized bodies and unknown grant types get their error and the API version', async () => {
      const cases = [
        { path: 'signup', body: '{"email":', status: 400, code: 'validation_failed' },
        { path: 'signup', body: { email: newEmail(), password: 'secret-password', data: { x: 'x'.repeat(100_000) } }, status: 413, code: 'request_too_large' },
        { path: 'token?grant_type=client_credentials', body: {}, status: 400, code: 'validation_failed' },
        { path: 'token?grant_type=password', body: {}, status: 400, code: 'validation_failed' },
        { path: 'token?grant_type=refresh_token', body: { refresh_token: 'forged' }, status: 400, code: 'refresh_token_not_found' },
        { path: 'verify', body: { type: 'recovery', token_hash: 'forged' }, status: 403, code: 'otp_expired' },
      ];
      for (const c of cases) {
        const answer = await post(server, c.path, c.body);
        assert.equal(answer.status, c.status, `${c.path}: ${JSON.stringify(answer.body)}`);
        assert.equal(answer.body.code, c.code, c.path);
        assert.equal(answer.body.error_code, c.code, c.path);
        assert.equal(answer.headers.get('x-supabase-api-version'), '2024-01-01', c.path);
      }
    });

    test('a forged link redirects with the error and a forged token reads no user', async () => {
      const opened = await open(`${server.url}/auth/v1/verify?token=forged&type=recovery&redirect_to=${encodeURIComponent(server.url)}`);
      assert.equal(opened.status, 303);
      assert.equal(opened.fragment.error_code, 'otp_expired');
      const response = await fetch(`${server.url}/auth/v1/user`, {
        headers: { apikey: server.publishableKey, Authorization: `Bearer ${server.mintToken({ sub: randomUUID() }, { secret: 'another-secret' })}` },
      });
      assert.equal(response.status, 403);
      assert.equal((await response.json()).code, 'bad_jwt');
    });
  });
});

describe('accounts with confirmation on', () => {
  let server;
  before(async () => {
    server = await TestServer.start({ env: { LUMERIC_CONFIRM_EMAIL: 'true' } });
  });
  after(() => server?.stop());

  test('sign-up answers without a session and the account signs in after its link', async () => {
    const email = newEmail();
    const client = server.authClient();
    const { data, error } = await client.auth.signUp({ email, password: 'secret-password', options: { emailRedirectTo: `${server.url}/` } });
    assert.equal(error, null);
    assert.equal(data.session, null);
    assert.equal(data.user.email, email);
    assertAuthError((await client.auth.signInWithPassword({ email, password: 'secret-password' })).error, 400, 'email_not_confirmed');

    const mail = server.lastMailTo(email);
    assert.equal(mail.subject, 'Confirm your Lumeric account');
    const opened = await open(mail.link);
    assert.equal(opened.target, `${server.url}/`);
    assert.equal(opened.fragment.type, 'signup');
    assert.equal((await client.auth.signInWithPassword({ email, password: 'secret-password' })).error, null);
  });
});

describe('two server processes on one database', { skip: engineName !== 'postgres' && 'PostgreSQL only' }, () => {
  let first;
  let second;
  before(async () => {
    first = await TestServer.start();
    second = await TestServer.start({ sameDatabaseAs: first });
  });
  after(async () => {
    await second?.stop();
    await first?.stop();
  });

  test('a session made by one is refreshed and ended by the other', async () => {
    const { email, password, session } = await first.signUp();
    const refreshed = await post(second, 'token?grant_type=refresh_token', { refresh_token: session.refresh_token });
    assert.equal(refreshed.status, 200);
    const signedOut = await fetch(`${second.url}/auth/v1/logout?scope=global`, {
      method: 'POST',
      headers: { apikey: second.publishableKey, Authorization: `Bearer ${refreshed.body.access_token}` },
    });
    assert.equal(signedOut.status, 204);
    const client = first.authClient();
    await client.auth.setSession({ access_token: session.access_token, refresh_token: session.refresh_token });
    assert.equal((await client.auth.getUser()).error?.name, 'AuthSessionMissingError');
    assert.equal((await first.authClient().auth.signInWithPassword({ email, password })).error, null);
  });

  test('a sign-out on one ends the access token on the other within seconds', async () => {
    const { session, client } = await first.signUp();
    const reader = second.client({ token: session.access_token });
    assert.equal((await reader.from('profiles').select('id')).status, 200);
    assert.equal((await client.auth.signOut({ scope: 'global' })).error, null);
    // The server remembers a live session for 3 s; the bound is generous for a loaded machine.
    let status = 200;
    for (const deadline = Date.now() + 15000; status === 200 && Date.now() < deadline; ) {
      await new Promise((resolve) => setTimeout(resolve, 250));
      status = (await reader.from('profiles').select('id')).status;
    }
    assert.equal(status, 401);
  });

  test('failed sign-ins are counted together', async () => {
    const { email, password } = await first.signUp();
    for (let i = 0; i < 5; i++) {
      const server = i % 2 === 0 ? first : second;
      assertAuthError((await server.authClient().auth.signInWithPassword({ email, password: 'wrong-password' })).error, 400, 'invalid_credentials');
    }
    for (const server of [first, second]) {
      assertAuthError((await server.authClient().auth.signInWithPassword({ email, password })).error, 429, 'over_request_rate_limit');
    }
  });
});
