// The HTTP edge as a browser meets it: CORS preflight and exposed headers (on errors too), the
// runtime settings, and a clean stop.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { TestServer } from './lib/server.js';

let server;
before(async () => {
  server = await TestServer.start();
});
after(() => server?.stop());

test('preflight answers every prefix with the headers the client library sends', async () => {
  for (const path of ['/rest/v1/books', '/auth/v1/token', '/storage/v1/object/x', '/functions/v1/f']) {
    const response = await fetch(`${server.url}${path}`, {
      method: 'OPTIONS',
      headers: {
        origin: 'app://localhost',
        'access-control-request-method': 'PATCH',
        'access-control-request-headers': 'apikey,authorization,content-type,prefer,x-client-info',
      },
    });
    assert.ok(response.status === 200 || response.status === 204, path);
    assert.ok(response.headers.get('access-control-allow-origin'), path);
    assert.match(response.headers.get('access-control-allow-methods'), /PATCH/);
    assert.match(response.headers.get('access-control-allow-headers').toLowerCase(), /prefer/);
  }
});

test('errors carry CORS headers and expose Content-Range', async () => {
  const response = await fetch(`${server.url}/rest/v1/nope`, { headers: { apikey: server.publishableKey, origin: 'app://localhost' } });
  assert.equal(response.status, 404);
  assert.ok(response.headers.get('access-control-allow-origin'));
  assert.match(response.headers.get('access-control-expose-headers'), /Content-Range/i);
  assert.equal((await response.json()).code, 'PGRST205');
});

test('config.json gives the client its project address and publishable key', async () => {
  const response = await fetch(`${server.url}/config.json`);
  assert.equal(response.status, 200);
  const config = await response.json();
  assert.equal(config.publishableKey, server.publishableKey);
  assert.equal(config.projectUrl.replace(/\/$/, ''), server.url);
});
