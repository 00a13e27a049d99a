// Daily word counts and writing sessions through the real client: a day's stored baseline
// survives an upsert that carries none, and section saves open, grow and split writing sessions
// per writer and book while imports and shrinking sections add nothing.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startBookWorld, must } from './lib/world.js';

let server;
let world;

before(async () => ({ server, world } = await startBookWorld()));
after(() => server?.stop());

const as = (role) => world.clients[role];
const stamp = (date) => date.toISOString().replace('Z', '+00:00');

describe('daily word counts', () => {
  test('an empty baseline never replaces a stored one; a real one does', async () => {
    const owner = as('owner');
    const day = { user_id: world.users.owner.id, date: '2026-12-01', book_breakdown: {} };
    must(await owner.from('daily_word_counts').insert({ ...day, words_written: 0, baseline_word_counts: { a: 3 } }));
    const upsert = (words, baseline) =>
      owner
        .from('daily_word_counts')
        .upsert({ ...day, words_written: words, baseline_word_counts: baseline }, { onConflict: 'user_id,date' })
        .select('words_written,baseline_word_counts');

    assert.deepEqual(must(await upsert(40, {})), [{ words_written: 40, baseline_word_counts: { a: 3 } }]);
    assert.deepEqual(must(await upsert(41, { b: 4 })), [{ words_written: 41, baseline_word_counts: { b: 4 } }]);
    assert.deepEqual(must(await as('stranger').from('daily_word_counts').select('id')), []);
  });
});

describe('writing sessions', () => {
  const sessions = async (role = 'owner') =>
    must(
      await as(role)
        .from('writing_sessions')
        .select('user_id,words_written')
        .eq('book_id', world.book.id)
        .order('started_at'),
    );
  const setWords = async (role, sectionId, words) =>
    must(await as(role).from('sections').update({ word_count: words }).eq('id', sectionId).select('id'));

  test('growth adds up per writer, losses and imports add nothing, a 30-minute pause starts anew', async () => {
    const [section] = must(
      await as('owner')
        .from('sections')
        .insert([
          { chapter_id: world.chapter.id, title: 'Imported', word_count: 500 },
          { chapter_id: world.chapter.id, title: 'Imported too', word_count: 700 },
        ])
        .select('id'),
    );
    assert.deepEqual(await sessions(), [], 'an import is not writing');

    await setWords('owner', section.id, 510);
    await setWords('owner', section.id, 450);
    await setWords('owner', section.id, 455);
    await setWords('editor', section.id, 465);
    const owner = world.users.owner.id;
    const editor = world.users.editor.id;
    assert.deepEqual(await sessions(), [
      { user_id: owner, words_written: 15 },
      { user_id: editor, words_written: 10 },
    ]);

    const longAgo = stamp(new Date(Date.now() - 31 * 60 * 1000));
    server.sql(`UPDATE writing_sessions SET last_activity_at = '${longAgo}' WHERE user_id = '${owner}'`);
    await setWords('owner', section.id, 468);
    assert.deepEqual(
      (await sessions()).filter((s) => s.user_id === owner).map((s) => s.words_written),
      [15, 3],
    );
  });

  test('editors read the book sessions; viewers and strangers see none and write none', async () => {
    assert.ok((await sessions('editor')).length > 0);
    assert.deepEqual(await sessions('viewer'), []);
    assert.deepEqual(await sessions('stranger'), []);
    const refused = await as('owner')
      .from('writing_sessions')
      .insert({ book_id: world.book.id, user_id: world.users.owner.id, started_at: stamp(new Date()), words_written: 9 });
    assert.equal(refused.error?.code, '42501');
  });
});
