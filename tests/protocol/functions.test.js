// Server functions and procedures as the client calls them: each function's access check and
// answer, the captcha of sign-up against a fake captcha service on 127.0.0.1, the welcome mail
// through the outbox, support feedback, the platform heartbeat and anonymous desktop events.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { randomUUID } from 'node:crypto';
import { TestServer } from './lib/server.js';

// What a function answered, whatever its status: the client library only parses 2xx bodies.
async function invoke(client, name, body) {
  const { data, error } = await client.functions.invoke(name, { body });
  if (!error) return { status: 200, body: data };
  return { status: error.context.status, body: await error.context.json() };
}

// Called the way the sign-up screen calls it: only a Content-Type, no key, no session.
async function siteverify(server, token) {
  const response = await fetch(`${server.url}/functions/v1/turnstile-siteverify`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ token, action: 'signup' }),
  });
  return { status: response.status, body: await response.json() };
}

function rows(text) {
  return text.trim().split('\n').filter(Boolean).map((line) => line.split('|'));
}

describe('without a captcha', () => {
  let server;
  before(async () => {
    server = await TestServer.start();
  });
  after(() => server?.stop());

  test('turnstile-siteverify passes every check, anonymously', async () => {
    assert.deepEqual(await siteverify(server, 'anything'), { status: 200, body: { success: true } });
  });

  test('send-email sends the welcome mail to the caller once, through the outbox', async () => {
    const user = server.createUser();
    const client = server.client(user);
    const welcome = (to) => invoke(client, 'send-email', { to, templateSlug: 'welcome', variables: { user_name: '<i>Ada</i>' } });
    assert.deepEqual(await welcome(user.email), { status: 200, body: { success: true } });
    assert.deepEqual(await welcome(user.email), { status: 200, body: { success: true } });
    const mails = rows(server.sql(`SELECT recipient, subject FROM mail_outbox WHERE recipient = '${user.email}'`));
    assert.deepEqual(mails, [[user.email, 'Welcome to Lumeric']]);
    const html = server.sql(`SELECT body_html FROM mail_outbox WHERE recipient = '${user.email}'`);
    assert.match(html, /Hi &lt;i&gt;Ada&lt;\/i&gt;,/);

    const other = await welcome('someone-else@example.test');
    assert.equal(other.status, 403);
    assert.ok(other.body.error);
    const template = await invoke(client, 'send-email', { to: user.email, templateSlug: 'invite', variables: {} });
    assert.equal(template.status, 400);
    assert.equal((await invoke(server.client(), 'send-email', { to: user.email, templateSlug: 'welcome' })).status, 401);
    assert.equal(rows(server.sql(`SELECT recipient FROM mail_outbox WHERE recipient <> '${user.email}'`)).length, 0);
  });

  test('send-feedback stores the submission with the account\'s address', async () => {
    const user = server.createUser();
    const feedback = {
      feedbackType: 'bug',
      subject: 'Bug report on /app/books',
      message: 'The list is empty.',
      metadata: { url: '/app/books', userAgent: 'node', screenSize: '800x600', isNative: false, platform: 'web', appVersion: '1.1.17' },
    };
    const stored = await invoke(server.client(user), 'send-feedback', feedback);
    assert.equal(stored.status, 200);
    assert.equal(stored.body.success, true);
    assert.deepEqual(
      rows(server.sql(`SELECT id, email, feedback_type, subject FROM feedback_submissions WHERE user_id = '${user.id}'`)),
      [[stored.body.id, user.email, 'bug', 'Bug report on /app/books']],
    );

    assert.equal((await invoke(server.client(), 'send-feedback', feedback)).status, 401);
    const bad = await invoke(server.client(user), 'send-feedback', { ...feedback, feedbackType: 'rant' });
    assert.equal(bad.status, 400);
    assert.ok(bad.body.error);
    const expired = server.client({ token: server.mintToken({ sub: user.id }, { expiresIn: -60 }) });
    assert.equal((await invoke(expired, 'send-feedback', feedback)).status, 401);
  });

  test('an unknown function answers 404 with an error', async () => {
    const missing = await invoke(server.client(server.createUser()), 'no-such-function', {});
    assert.equal(missing.status, 404);
    assert.ok(missing.body.error);
  });

  test('record_platform_heartbeat keeps one row per platform for the caller', async () => {
    const user = server.createUser();
    const client = server.client(user);
    for (const version of ['1.1.16', '1.1.17']) {
      const { error, status } = await client.rpc('record_platform_heartbeat', { p_platform: 'desktop_linux', p_app_version: version });
      assert.equal(error, null, JSON.stringify(error));
      assert.equal(status, 204);
    }
    const { data } = await client.from('user_platform_activity').select('platform, app_version');
    assert.deepEqual(data, [{ platform: 'desktop_linux', app_version: '1.1.17' }]);

    const anonymous = await server.client().rpc('record_platform_heartbeat', { p_platform: 'web', p_app_version: '1' });
    assert.equal(anonymous.error?.code, '42501');
    assert.equal(anonymous.status, 401);
    const unknown = await client.rpc('record_platform_heartbeat', { p_platform: 'amiga', p_app_version: '1' });
    assert.equal(unknown.status, 400);
  });

  test('desktop events are recorded anonymously and read by nobody but administrators', async () => {
    const anon = server.client();
    const event = { event_type: 'app_launch', platform: 'linux', app_version: '1.1.17', device_id: randomUUID(), metadata: { is_first_launch: false } };
    const inserted = await anon.from('desktop_app_events').insert(event);
    assert.equal(inserted.error, null, JSON.stringify(inserted.error));
    assert.equal(inserted.status, 201);
    assert.deepEqual((await anon.from('desktop_app_events').select('id')).data, []);
    const someoneElse = await anon.from('desktop_app_events').insert({ ...event, user_id: randomUUID() });
    assert.equal(someoneElse.error?.code, '42501');
  });

  test('one device records a few events an hour, not a stream', async () => {
    const anon = server.client();
    const event = { event_type: 'app_launch', platform: 'linux', device_id: randomUUID() };
    for (let i = 0; i < 20; i++) {
      assert.equal((await anon.from('desktop_app_events').insert(event)).error, null);
    }
    const refused = await anon.from('desktop_app_events').insert(event);
    assert.equal(refused.error?.code, 'P0001');
    assert.equal(refused.status, 400);
    const otherDevice = await anon.from('desktop_app_events').insert({ ...event, device_id: randomUUID() });
    assert.equal(otherDevice.error, null);
  });
});

describe('with a captcha', () => {
  let server;
  let captcha;
  const asked = [];

  before(async () => {
    // The captcha service: tokens starting with "good" pass.
    captcha = createServer((request, response) => {
      let body = '';
      request.on('data', (chunk) => (body += chunk));
      request.on('end', () => {
        const form = Object.fromEntries(new URLSearchParams(body));
        asked.push(form);
        const good = form.secret === 'test-secret' && form.response.startsWith('good');
        response.setHeader('content-type', 'application/json');
        response.end(JSON.stringify(good ? { success: true, action: 'signup', hostname: 'localhost' } : { success: false, 'error-codes': ['invalid-input-response'] }));
      });
    });
    await new Promise((resolve) => captcha.listen(0, '127.0.0.1', resolve));
    server = await TestServer.start({
      env: {
        LUMERIC_CAPTCHA_SECRET: 'test-secret',
        LUMERIC_CAPTCHA_VERIFY_URL: `http://127.0.0.1:${captcha.address().port}/siteverify`,
        LUMERIC_PASSWORD_HASH_COST: 'min',
      },
    });
  });
  after(async () => {
    await server?.stop();
    captcha?.close();
  });

  const signUp = async () => {
    const response = await fetch(`${server.url}/auth/v1/signup`, {
      method: 'POST',
      headers: { apikey: server.publishableKey, 'content-type': 'application/json;charset=UTF-8' },
      body: JSON.stringify({ email: `${randomUUID()}@example.test`, password: 'a long password' }),
    });
    return { status: response.status, body: await response.json() };
  };

  test('sign-up needs a passed check, once', async () => {
    const refused = await signUp();
    assert.equal(refused.status, 400);
    assert.equal(refused.body.error_code, 'captcha_failed');

    assert.deepEqual(await siteverify(server, 'good-1'), { status: 200, body: { success: true } });
    assert.equal(asked.at(-1).response, 'good-1');
    assert.equal(asked.at(-1).remoteip, '127.0.0.1');
    const accepted = await signUp();
    assert.equal(accepted.status, 200, JSON.stringify(accepted.body));
    assert.equal((await signUp()).body.error_code, 'captcha_failed');
  });

  test('a token the service refuses, or one used before, passes nothing', async () => {
    const refused = await siteverify(server, 'bad-1');
    assert.equal(refused.status, 200);
    assert.equal(refused.body.success, false);
    assert.ok(refused.body.error);
    assert.equal((await siteverify(server, 'good-2')).body.success, true);
    assert.equal((await signUp()).status, 200);
    assert.equal((await siteverify(server, 'good-2')).body.success, false);
    assert.equal((await signUp()).body.error_code, 'captcha_failed');
  });
});
