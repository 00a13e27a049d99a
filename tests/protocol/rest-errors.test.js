// Error answers: every failure is a JSON body {code, message, details, hint} with the status the
// client library and the app rely on, never a 500 and never a half-written row.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { TestServer } from './lib/server.js';
import { makeBookWorld, must } from './lib/world.js';

let server;
let world;
let db;

before(async () => {
  server = await TestServer.start();
  world = await makeBookWorld(server);
  db = world.clients.owner;
});
after(() => server?.stop());

function assertError(result, status, code) {
  assert.equal(result.status, status, JSON.stringify(result.error));
  assert.equal(result.error?.code, code, JSON.stringify(result.error));
  for (const key of ['code', 'message', 'details', 'hint']) assert.ok(key in result.error, `${key} in ${JSON.stringify(result.error)}`);
}

describe('protocol errors', () => {
  const cases = [
    ['unknown table', () => db.from('nope').select(), 404, 'PGRST205'],
    ['internal accounts table is not exposed', () => db.from('users').select(), 404, 'PGRST205'],
    ['unknown column in select', () => db.from('books').select('nope'), 400, '42703'],
    ['unknown column in a filter', () => db.from('books').select().eq('nope', 1), 400, '42703'],
    ['unknown column in order', () => db.from('books').select().order('nope'), 400, '42703'],
    ['unknown relationship', () => db.from('books').select('*, nope(*)'), 400, 'PGRST200'],
    ['a hint naming no foreign key', () => db.from('books').select('*, chapters!nope(*)'), 400, 'PGRST200'],
    ['unknown operator', () => db.from('books').select().filter('title', 'eqq', 'x'), 400, 'PGRST100'],
    ['malformed select', () => db.from('books').select('title,(('), 400, 'PGRST100'],
    ['malformed logic tree', () => db.from('books').select().or('title.eq.a,and(('), 400, 'PGRST100'],
    ['bad uuid', () => db.from('books').select().eq('id', 'abc'), 400, '22P02'],
    ['bad integer', () => db.from('books').select().eq('target_word_count', 'many'), 400, '22P02'],
    ['unknown column on insert', () => db.from('parts').insert({ book_id: world.book.id, title: 'x', nope: 1 }), 400, 'PGRST204'],
    ['not null violation', () => db.from('parts').insert({ book_id: world.book.id }), 400, '23502'],
    ['wrong type in a body', () => db.from('parts').insert({ book_id: world.book.id, title: 'x', order_index: 'first' }), 400, '22P02'],
    ['check violation', () => db.from('chapters').insert({ book_id: world.book.id, title: 'x', purpose: 'p'.repeat(501) }), 400, '23514'],
    ['foreign key violation', () => db.from('chapters').insert({ book_id: world.book.id, part_id: crypto.randomUUID(), title: 'x' }), 409, '23503'],
    ['unknown procedure', () => db.rpc('nope', { a: 1 }), 404, 'PGRST202'],
  ];
  for (const [name, run, status, code] of cases) test(name, async () => assertError(await run(), status, code));

  test('a unique violation answers 409 23505 and writes nothing', async () => {
    const me = world.users.owner.id;
    const rows = [
      { user_id: me, date: '2026-01-01' },
      { user_id: me, date: '2026-01-02' },
      { user_id: me, date: '2026-01-01' },
    ];
    assertError(await db.from('daily_word_counts').insert(rows), 409, '23505');
    const { count } = await db.from('daily_word_counts').select('*', { count: 'exact', head: true });
    assert.equal(count, 0);
  });

  test('SQL fragments in values, names and order are data or protocol errors, never SQL', async () => {
    const evil = "x'); DROP TABLE books; --";
    assert.deepEqual(must(await db.from('books').select('id').eq('title', evil)), []);
    assertError(await db.from('books').select('id').order(evil), 400, 'PGRST100');
    const named = await db.from('books').select(`id, "${evil}"`);
    assert.ok(named.status === 400, JSON.stringify(named));
    assert.equal(must(await db.from('books').select('id')).length, 1);
  });

  test('a body that is not JSON answers PGRST102', async () => {
    const response = await fetch(`${server.url}/rest/v1/parts`, {
      method: 'POST',
      headers: { apikey: server.publishableKey, authorization: `Bearer ${world.users.owner.token}`, 'content-type': 'application/json' },
      body: '{"title": ',
    });
    assert.equal(response.status, 400);
    assert.equal((await response.json()).code, 'PGRST102');
  });

  test('malformed query strings never reach SQL', async () => {
    for (const query of ['select=%ZZ', 'select=*&id=eq.%FF%FE', 'order=title.sideways', 'limit=-1', 'offset=x', 'or=(a.eq.1', `select=${'('.repeat(5000)}`]) {
      const response = await fetch(`${server.url}/rest/v1/books?${query}`, {
        headers: { apikey: server.publishableKey, authorization: `Bearer ${world.users.owner.token}` },
      });
      assert.equal(response.status, 400, query);
      assert.ok((await response.json()).code, query);
    }
  });
});

describe('tokens', () => {
  const callWith = (token) =>
    fetch(`${server.url}/rest/v1/books?select=id`, { headers: { apikey: server.publishableKey, authorization: `Bearer ${token}` } });
  const cases = [
    ['expired', () => server.mintToken({ sub: world.users.owner.id }, { expiresIn: -10 }), 'PGRST303'],
    ['signed with another secret', () => server.mintToken({ sub: world.users.owner.id }, { secret: 'other' }), 'PGRST301'],
    ['alg other than HS256', () => server.mintToken({ sub: world.users.owner.id }, { alg: 'HS512' }), 'PGRST301'],
    ['unsigned (alg none)', () => `${Buffer.from('{"alg":"none"}').toString('base64url')}.${Buffer.from(`{"sub":"${world.users.owner.id}","role":"authenticated"}`).toString('base64url')}.`, 'PGRST301'],
    ['malformed', () => 'not.a.token', 'PGRST301'],
  ];
  for (const [name, token, code] of cases) {
    test(`a token that is ${name} answers 401 ${code}`, async () => {
      const response = await callWith(token());
      assert.equal(response.status, 401);
      assert.equal((await response.json()).code, code);
    });
  }

  test('the publishable key as bearer is the anonymous role', async () => {
    const response = await callWith(server.publishableKey);
    assert.equal(response.status, 200);
    assert.deepEqual(await response.json(), []);
  });
});
