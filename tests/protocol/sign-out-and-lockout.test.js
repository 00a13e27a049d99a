// A sign-out, a password change or a deleted account ends the use of its access tokens within
// seconds on every route (tables, storage, functions; other server processes of one database in
// accounts.test.js); sign-in limits count before the password is checked and throttle one e-mail per
// client address, so a guesser cannot lock the owner out; sign-ups per address are limited too.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { setTimeout as pause } from 'node:timers/promises';
import { TestServer } from './lib/server.js';

const newEmail = () => `${randomUUID()}@example.test`;
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);

// What each route answers a token: true when it was accepted.
const routes = {
  async table(client) {
    return (await client.from('profiles').select('id')).status === 200;
  },
  async storage(client, user) {
    const path = `${user.id}/${randomUUID()}.png`;
    const { error } = await client.storage.from('avatars').upload(path, new Blob([PNG], { type: 'image/png' }));
    return error === null;
  },
  async function(client) {
    const { error } = await client.functions.invoke('send-feedback', { body: { feedbackType: 'rant' } });
    return error?.context?.status !== 401;
  },
};

// Polls until every route refuses `client`'s token; the names of those still accepting it after
// `seconds` (a generous bound over the server's few seconds, for a loaded machine).
async function stillAccepting(client, user, seconds = 15) {
  const deadline = Date.now() + seconds * 1000;
  let accepting;
  do {
    accepting = [];
    for (const [name, accepts] of Object.entries(routes)) {
      if (await accepts(client, user)) accepting.push(name);
    }
    if (accepting.length === 0) return accepting;
    await pause(250);
  } while (Date.now() < deadline);
  return accepting;
}

async function signIn(server, email, password, address) {
  const response = await fetch(`${server.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: {
      apikey: server.publishableKey,
      'Content-Type': 'application/json',
      ...(address ? { 'X-Forwarded-For': address } : {}),
    },
    body: JSON.stringify({ email, password }),
  });
  const body = await response.json();
  return { status: response.status, code: body.error_code ?? body.code, body };
}

describe('ended sessions', () => {
  let server;
  before(async () => {
    server = await TestServer.start();
  });
  after(() => server?.stop());

  // A signed-in account whose access token is used directly, as the app's client does.
  async function signedIn() {
    const { email, password, user, session, client: auth } = await server.signUp();
    const client = server.client({ token: session.access_token });
    for (const [name, accepts] of Object.entries(routes)) assert.ok(await accepts(client, user), name);
    return { email, password, user, auth, client };
  }

  test('a global sign-out ends the token on every route', async () => {
    const { user, auth, client } = await signedIn();
    assert.equal((await auth.auth.signOut({ scope: 'global' })).error, null);
    assert.deepEqual(await stillAccepting(client, user), []);
  });

  test('a new password ends the other sessions and keeps its own', async () => {
    const { email, password, user, client } = await signedIn();
    const changer = server.authClient();
    assert.equal((await changer.auth.signInWithPassword({ email, password })).error, null);
    assert.equal((await changer.auth.updateUser({ password: 'a-brand-new-password' })).error, null);
    assert.deepEqual(await stillAccepting(client, user), []);
    assert.equal((await changer.auth.getUser()).error, null);
  });

  test('a deleted account\'s token is refused', async () => {
    const { user, client } = await signedIn();
    server.sql(`DELETE FROM users WHERE id = '${user.id}'`);
    assert.deepEqual(await stillAccepting(client, user), []);
  });

  test('metadata too large for a token is refused with the validation error', async () => {
    const { auth } = await signedIn();
    const { error } = await auth.auth.updateUser({ data: { bio: 'b'.repeat(60000) } });
    assert.equal(error?.status, 400);
    assert.equal(error?.code, 'validation_failed');
    assert.equal((await auth.auth.updateUser({ data: { bio: 'a short bio' } })).error, null);
  });
});

describe('sign-in and sign-up limits behind a trusted proxy', () => {
  let server;
  before(async () => {
    // The test's requests come from 127.0.0.1, which stands for the proxy and names the client.
    server = await TestServer.start({
      env: { LUMERIC_TRUSTED_PROXIES: '127.0.0.1', LUMERIC_SIGN_UPS_PER_ADDRESS: '3' },
    });
  });
  after(() => server?.stop());

  test('40 parallel wrong passwords get at most the limit\'s tries', async () => {
    const email = newEmail();
    await signUpFrom(server, email, '192.0.2.40');
    const answers = await Promise.all(
      Array.from({ length: 40 }, () => signIn(server, email, 'wrong-password', '198.51.100.40')),
    );
    const tried = answers.filter((a) => a.code === 'invalid_credentials').length;
    assert.ok(tried <= 5, `${tried} tries`);
    assert.equal(tried + answers.filter((a) => a.status === 429).length, 40);
  });

  test('the owner signs in from their own address while a guesser\'s is throttled', async () => {
    const email = newEmail();
    await signUpFrom(server, email, '192.0.2.41');
    for (let i = 0; i < 6; i++) await signIn(server, email, 'wrong-password', '198.51.100.41');
    const guesser = await signIn(server, email, 'secret-password', '198.51.100.41');
    assert.equal(guesser.status, 429);
    const owner = await signIn(server, email, 'secret-password', '192.0.2.41');
    assert.equal(owner.status, 200, JSON.stringify(owner.body));
  });

  test('a forwarded address counts only from a trusted proxy', async () => {
    const untrusted = await TestServer.start({ env: { LUMERIC_SIGN_UPS_PER_ADDRESS: '3' } });
    try {
      const answers = [];
      for (let i = 0; i < 4; i++) answers.push(await signUpFrom(untrusted, newEmail(), `192.0.2.${100 + i}`));
      assert.deepEqual(answers, [200, 200, 200, 429]);
    } finally {
      await untrusted.stop();
    }
  });

  test('sign-ups from one address are limited', async () => {
    const answers = [];
    for (let i = 0; i < 4; i++) answers.push(await signUpFrom(server, newEmail(), '198.51.100.50'));
    assert.deepEqual(answers, [200, 200, 200, 429]);
    assert.equal(await signUpFrom(server, newEmail(), '198.51.100.51'), 200);
  });
});

// Signs `email` up as the client at `address` would reach the server; the answer's status.
async function signUpFrom(server, email, address) {
  const response = await fetch(`${server.url}/auth/v1/signup`, {
    method: 'POST',
    headers: { apikey: server.publishableKey, 'Content-Type': 'application/json', 'X-Forwarded-For': address },
    body: JSON.stringify({ email, password: 'secret-password' }),
  });
  await response.arrayBuffer();
  return response.status;
}
