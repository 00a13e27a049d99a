// Manuscript export as the editor screen asks for it: a POST with the user's bearer token and a
// JSON body. The owner gets a Word document as raw bytes and a PDF as Base64 JSON; a viewer gets
// an error the client can show.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startBookWorld } from './lib/world.js';

let server;
let world;

before(async () => ({ server, world } = await startBookWorld()));
after(() => server?.stop());

function exportManuscript(role, format) {
  return fetch(`${server.url}/functions/v1/export-manuscript`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${world.users[role].token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ bookId: world.book.id, format }),
  });
}

describe('export-manuscript', () => {
  test('the owner gets the DOCX itself as the body', async () => {
    const response = await exportManuscript('owner', 'docx');
    assert.equal(response.status, 200);
    assert.equal(
      response.headers.get('content-type'),
      'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
    );
    const bytes = Buffer.from(await response.arrayBuffer());
    assert.equal(bytes.subarray(0, 2).toString('latin1'), 'PK');
  });

  test('the owner gets the PDF as Base64 with a file name', async () => {
    const response = await exportManuscript('owner', 'pdf');
    assert.equal(response.status, 200);
    const { content, filename } = await response.json();
    assert.equal(Buffer.from(content, 'base64').subarray(0, 5).toString('latin1'), '%PDF-');
    assert.equal(filename, 'The Long Road.pdf');
  });

  test('a viewer gets an error and no document', async () => {
    for (const format of ['docx', 'pdf']) {
      const response = await exportManuscript('viewer', format);
      assert.ok(response.status >= 400, `${format}: ${response.status}`);
      const body = await response.json();
      assert.equal(typeof body.error, 'string');
      assert.equal(body.content, undefined);
    }
  });
});

describe('a server stopping during long exports', () => {
  test('ends within seconds instead of waiting for them', async () => {
    const { server: stopping, world: book } = await startBookWorld();
    const paragraph = `<p>${Array.from({ length: 50000 }, (_, i) => `word${i % 97}`).join(' ')}</p>`;
    const inserted = await book.clients.owner
      .from('sections')
      .insert({ chapter_id: book.chapter.id, title: 'Long', content: { html: paragraph } });
    assert.equal(inserted.error, null);
    const exports = [1, 2].map(() =>
      fetch(`${stopping.url}/functions/v1/export-manuscript`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${book.users.owner.token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ bookId: book.book.id, format: 'pdf' }),
      }).catch(() => null),
    );
    await new Promise((resolve) => setTimeout(resolve, 500));
    // The function time limit is 90 s; the bound is far below it and only ends a hang.
    let guard;
    const outcome = await Promise.race([
      stopping.stop().then(() => 'stopped'),
      new Promise((resolve) => {
        guard = setTimeout(resolve, 30000, 'still running');
      }),
    ]);
    clearTimeout(guard);
    assert.equal(outcome, 'stopped');
    await Promise.all(exports);
  });
});
