// A hostile client against the real server: oversized and crowded headers, an 80 KB token, a
// body over the limit, a head trickled byte by byte, invalid UTF-8 and NUL bytes, thousands of
// order terms. Each is answered with its 4xx (or, for the trickle, closed), while a second,
// well-behaved client's requests keep succeeding, and the server still runs at the end.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { setTimeout as pause } from 'node:timers/promises';
import { TestServer } from './lib/server.js';

// Sends `head` and `body` on a fresh connection; the status of the first answer, or null when the
// server closed without one. Write errors are expected: the server may answer before the rest.
function rawRequest(server, head, body = Buffer.alloc(0)) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve) => {
    const socket = net.connect({ host: hostname, port: Number(port) });
    let received = '';
    socket.on('data', (chunk) => {
      received += chunk.toString('latin1');
    });
    socket.on('error', () => {});
    socket.on('close', () => {
      const status = received.match(/^HTTP\/1\.1 (\d{3})/);
      resolve(status ? Number(status[1]) : null);
    });
    socket.write(head);
    socket.end(body);
  });
}

// A signed-in client reading its profile and the settings, over and over, counting failures.
function startBystander(server, user) {
  const state = { requests: 0, failures: [], stopped: false };
  const client = server.client(user);
  state.done = (async () => {
    while (!state.stopped) {
      try {
        const { status } = await client.from('profiles').select('id').eq('id', user.id);
        const config = await fetch(`${server.url}/config.json`);
        await config.arrayBuffer();
        if (status !== 200 || config.status !== 200) state.failures.push(`${status}/${config.status}`);
      } catch (error) {
        state.failures.push(String(error));
      }
      state.requests++;
      await pause(50);
    }
  })();
  return state;
}

describe('a hostile client', () => {
  let server;
  let bystander;
  let user;
  before(async () => {
    server = await TestServer.start();
    user = server.createUser();
  });
  after(async () => {
    bystander.stopped = true;
    await bystander.done;
    await server?.stop();
  });

  // Each case runs while the bystander does; it must have been served throughout.
  async function whileServingOthers(action) {
    bystander ??= startBystander(server, user);
    const before = bystander.requests;
    await action();
    const deadline = Date.now() + 10000;
    while (bystander.requests < before + 2 && Date.now() < deadline) await pause(50);
    assert.deepEqual(bystander.failures, []);
    assert.ok(bystander.requests >= before + 2, 'the other client was not served');
  }

  const headCases = [
    ['a header value of 65,534 bytes', `X-Pad: ${'x'.repeat(65534)}\r\n`, 431],
    ['an 80 KB token', `Authorization: Bearer ${'a'.repeat(80 * 1024)}\r\n`, 431],
    ['20,000 headers', Array.from({ length: 20000 }, (_, i) => `X-H${i}: v\r\n`).join(''), 431],
    ['a NUL byte in a header', 'X-Bad: a\0b\r\n', 400],
  ];
  for (const [name, headers, expected] of headCases) {
    test(`${name} is answered ${expected}`, async () => {
      await whileServingOthers(async () => {
        assert.equal(await rawRequest(server, `GET /config.json HTTP/1.1\r\nHost: x\r\n${headers}\r\n`), expected);
      });
    });
  }

  test('a body of 51 MB is answered 413', async () => {
    await whileServingOthers(async () => {
      const body = Buffer.alloc(51 * 1024 * 1024, 'x');
      const head = `POST /rest/v1/books HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n`;
      assert.equal(await rawRequest(server, head, body), 413);
    });
  });

  test('heads trickled byte by byte are dropped', async () => {
    await whileServingOthers(async () => {
      const { hostname, port } = new URL(server.url);
      const sockets = Array.from({ length: 20 }, () => net.connect({ host: hostname, port: Number(port) }));
      const closed = sockets.map((socket) => new Promise((resolve) => socket.on('close', resolve)));
      for (const socket of sockets) socket.on('error', () => {});
      const head = 'GET /config.json HTTP/1.1\r\nHost: x\r\nX-Slow: ';
      const guard = new AbortController();
      let sent = 0;
      const trickle = setInterval(() => {
        for (const socket of sockets) if (!socket.destroyed) socket.write(head[sent % head.length]);
        sent++;
      }, 500);
      try {
        // The server gives a begun head 10 s; the bound only ends a hang.
        const outcome = await Promise.race([
          Promise.all(closed).then(() => 'closed'),
          pause(30000, 'open', { signal: guard.signal }),
        ]);
        assert.equal(outcome, 'closed');
      } finally {
        guard.abort();
        clearInterval(trickle);
        for (const socket of sockets) socket.destroy();
      }
    });
  });

  const queryCases = [
    ['invalid UTF-8 in a filter', '/rest/v1/profiles?email=eq.%C3%28%FF', 400],
    ['a NUL byte in a filter', '/rest/v1/profiles?email=eq.a%00b', 400],
    ['5,000 order terms', `/rest/v1/profiles?order=${Array(5000).fill('email.asc').join(',')}`, 400],
    ['10,000 filters', `/rest/v1/profiles?${Array.from({ length: 10000 }, (_, i) => `email=neq.${i}`).join('&')}`, 400],
    ['20,000 select columns', `/rest/v1/profiles?select=${Array(20000).fill('email').join(',')}`, 400],
  ];
  for (const [name, path, expected] of queryCases) {
    test(`${name} is answered ${expected}`, async () => {
      await whileServingOthers(async () => {
        const response = await fetch(`${server.url}${path}`, {
          headers: { apikey: server.publishableKey, Authorization: `Bearer ${user.token}` },
        });
        const body = await response.json();
        assert.equal(response.status, expected, JSON.stringify(body));
      });
    });
  }

  const bodyCases = [
    ['invalid UTF-8 in a JSON body', Buffer.from([0x7b, 0x22, 0x74, 0x69, 0x74, 0x6c, 0x65, 0x22, 0x3a, 0x22, 0xff, 0xfe, 0x22, 0x7d])],
    ['a NUL character in a JSON body', Buffer.from('{"title":"a\\u0000b"}')],
    ['a raw NUL byte in a JSON body', Buffer.from('{"title":"a\0b"}')],
  ];
  for (const [name, body] of bodyCases) {
    test(`${name} is answered with a 4xx`, async () => {
      await whileServingOthers(async () => {
        const response = await fetch(`${server.url}/rest/v1/books`, {
          method: 'POST',
          headers: { apikey: server.publishableKey, Authorization: `Bearer ${user.token}`, 'Content-Type': 'application/json' },
          body,
        });
        const answer = await response.text();
        assert.ok(response.status >= 400 && response.status < 500, `${response.status} ${answer}`);
      });
    });
  }

  test('the server still runs', () => {
    assert.ok(server.running);
  });
});
