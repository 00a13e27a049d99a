// File storage as the client library uses it: uploads (form and raw bodies) into the caller's
// own folder, public reads with the type read from the bytes, no overwrite without upsert,
// removal, and every refusal the client matches on (row-level security, missing bucket, size,
// type) plus paths that try to leave the folder.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { startBookWorld } from './lib/world.js';

const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);
const JPEG = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 0x10]), Buffer.from('JFIF pixels')]);
const SVG = '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(document.cookie)</script></svg>';
const RLS = 'new row violates row-level security policy';

let server;
let world;
before(async () => ({ server, world } = await startBookWorld()));
after(() => server?.stop());

const as = (role) => world.clients[role];
const id = (role) => world.users[role].id;
const png = () => new Blob([PNG], { type: 'image/png' });
let counter = 0;
const fresh = (ext = 'jpg') => `${Date.now()}${++counter}.${ext}`;

async function readPublic(bucket, path) {
  const { data } = as('anon').storage.from(bucket).getPublicUrl(path);
  return fetch(data.publicUrl);
}

// Bytes as they are, for paths fetch would tidy up before sending.
function rawUpload(target, token, body) {
  return new Promise((resolve, reject) => {
    const url = new URL(server.url);
    const call = request(
      {
        host: url.hostname,
        port: url.port,
        method: 'POST',
        path: target,
        headers: {
          apikey: server.publishableKey,
          authorization: `Bearer ${token}`,
          'content-type': 'image/png',
          'content-length': body.length,
        },
      },
      (response) => {
        let text = '';
        response.on('data', (chunk) => (text += chunk));
        response.on('end', () => resolve({ status: response.statusCode, body: text }));
      },
    );
    call.on('error', reject);
    call.end(body);
  });
}

test('an upload lands in the caller\'s folder and is served publicly with its real type', async () => {
  const path = `${id('owner')}/${fresh()}`;
  const { data, error } = await as('owner').storage.from('avatars').upload(path, png(), {
    cacheControl: '3600',
    upsert: false,
  });
  assert.equal(error, null, JSON.stringify(error));
  assert.equal(data.path, path);
  assert.equal(data.fullPath, `avatars/${path}`);
  assert.match(data.id, /^[0-9a-f-]{36}$/);

  const response = await readPublic('avatars', path);
  assert.equal(response.status, 200);
  assert.equal(response.headers.get('content-type'), 'image/png');
  assert.equal(response.headers.get('x-content-type-options'), 'nosniff');
  assert.equal(response.headers.get('cache-control'), 'max-age=3600');
  assert.deepEqual(Buffer.from(await response.arrayBuffer()), PNG);
});

test('raw bodies are stored too, and a download names the file', async () => {
  const path = `${id('owner')}/character/temp-1/${fresh()}`;
  const { error } = await as('owner').storage.from('planner-images').upload(path, JPEG, {
    contentType: 'image/jpeg',
    cacheControl: '60',
  });
  assert.equal(error, null, JSON.stringify(error));
  const { data } = as('anon').storage.from('planner-images').getPublicUrl(path, { download: 'cover.jpg' });
  const response = await fetch(data.publicUrl);
  assert.equal(response.status, 200);
  assert.equal(response.headers.get('content-type'), 'image/jpeg');
  assert.match(response.headers.get('content-disposition'), /^attachment; filename="cover.jpg"/);
  assert.deepEqual(Buffer.from(await response.arrayBuffer()), JPEG);
});

test('uploads never overwrite unless asked to', async () => {
  const path = `${id('owner')}/${fresh()}`;
  const avatars = as('owner').storage.from('avatars');
  assert.equal((await avatars.upload(path, png())).error, null);
  const again = await avatars.upload(path, new Blob([JPEG], { type: 'image/jpeg' }));
  assert.equal(again.error?.statusCode, '409');
  assert.equal(again.error?.message, 'The resource already exists');
  assert.deepEqual(Buffer.from(await (await readPublic('avatars', path)).arrayBuffer()), PNG);

  const upserted = await avatars.upload(path, new Blob([JPEG], { type: 'image/jpeg' }), { upsert: true });
  assert.equal(upserted.error, null, JSON.stringify(upserted.error));
  const response = await readPublic('avatars', path);
  assert.equal(response.headers.get('content-type'), 'image/jpeg');
});

test('refusals carry the messages the client matches', async () => {
  const mine = id('owner');
  const cases = [
    { name: 'another user\'s folder', role: 'stranger', bucket: 'avatars', path: `${mine}/${fresh()}`, status: '403', message: RLS },
    { name: 'anonymous', role: 'anon', bucket: 'avatars', path: `${mine}/${fresh()}`, status: '403', message: RLS },
    { name: 'the bucket root', role: 'owner', bucket: 'avatars', path: fresh(), status: '403', message: RLS },
    { name: 'a folder above, tidied by the URL', role: 'owner', bucket: 'avatars', path: `${mine}/../${id('stranger')}/${fresh()}`, status: '403', message: RLS },
    { name: 'a missing bucket', role: 'owner', bucket: 'covers', path: `${mine}/${fresh()}`, status: '404', message: 'Bucket not found' },
    {
      name: 'svg with a script',
      role: 'owner',
      bucket: 'avatars',
      path: `${mine}/${fresh('svg')}`,
      body: new Blob([SVG], { type: 'image/svg+xml' }),
      status: '415',
      message: 'Only PNG, JPEG, WebP and GIF images are accepted',
    },
    {
      name: 'one byte over 5 MiB',
      role: 'owner',
      bucket: 'avatars',
      path: `${mine}/${fresh()}`,
      body: new Blob([PNG, Buffer.alloc(5 * 1024 * 1024 - PNG.length + 1)], { type: 'image/png' }),
      status: '413',
      message: 'The object exceeded the maximum allowed size',
    },
  ];
  for (const c of cases) {
    const { data, error } = await as(c.role).storage.from(c.bucket).upload(c.path, c.body ?? png());
    assert.equal(data, null, c.name);
    assert.equal(error?.statusCode, c.status, `${c.name}: ${JSON.stringify(error)}`);
    assert.equal(error?.message, c.message, c.name);
  }
  assert.equal((await readPublic('avatars', `${id('stranger')}/x.jpg`)).status, 404);
});

test('paths that climb out of the folder are refused as the server receives them', async () => {
  const token = world.users.owner.token;
  for (const tail of [`../${id('stranger')}/x.png`, `..%2F${id('stranger')}%2Fx.png`, `a%2Fb.png`, `a%5Cb.png`, `%2e%2e/x.png`]) {
    const response = await rawUpload(`/storage/v1/object/avatars/${id('owner')}/${tail}`, token, PNG);
    assert.equal(response.status, 400, `${tail}: ${response.body}`);
    assert.equal(JSON.parse(response.body).statusCode, '400', tail);
  }
  const doubled = await rawUpload(`/storage/v1/object/avatars/${id('owner')}//x.png`, token, PNG);
  assert.equal(doubled.status, 400);
});

test('an expired session cannot upload', async () => {
  const expired = server.mintToken({ sub: id('owner') }, { expiresIn: -60 });
  const client = server.client({ token: expired });
  const { error } = await client.storage.from('avatars').upload(`${id('owner')}/${fresh()}`, png());
  assert.equal(error?.statusCode, '401', JSON.stringify(error));
});

test('world maps belong to the book\'s planners', async () => {
  const upload = (role) => as(role).storage.from('world-maps').upload(`${id(role)}/${world.book.id}/${fresh('png')}`, png());
  for (const [role, allowed] of [['owner', true], ['co_author', true], ['editor', false], ['viewer', false], ['stranger', false]]) {
    const { error } = await upload(role);
    assert.equal(error === null, allowed, `${role}: ${JSON.stringify(error)}`);
    if (!allowed) assert.equal(error.message, RLS, role);
  }
  // A planner may remove another planner's map of the book; nobody else may.
  const path = `${id('co_author')}/${world.book.id}/${fresh('png')}`;
  assert.equal((await as('co_author').storage.from('world-maps').upload(path, png())).error, null);
  const byStranger = await as('stranger').storage.from('world-maps').remove([path]);
  assert.deepEqual(byStranger, { data: [], error: null });
  assert.equal((await readPublic('world-maps', path)).status, 200);
  const byOwner = await as('owner').storage.from('world-maps').remove([path]);
  assert.equal(byOwner.error, null);
  assert.deepEqual(byOwner.data.map((o) => o.name), [path]);
  assert.equal((await readPublic('world-maps', path)).status, 404);
});

test('remove takes only the caller\'s own objects and reports what went', async () => {
  const mine = `${id('owner')}/${fresh()}`;
  const theirs = `${id('stranger')}/${fresh()}`;
  assert.equal((await as('owner').storage.from('avatars').upload(mine, png())).error, null);
  assert.equal((await as('stranger').storage.from('avatars').upload(theirs, png())).error, null);
  const { data, error } = await as('owner').storage.from('avatars').remove([mine, theirs, `${id('owner')}/missing.jpg`]);
  assert.equal(error, null);
  assert.deepEqual(data.map((o) => o.name), [mine]);
  assert.equal((await readPublic('avatars', mine)).status, 404);
  assert.equal((await readPublic('avatars', theirs)).status, 200);
  assert.equal((await as('anon').storage.from('avatars').remove([theirs])).data.length, 0);
});
