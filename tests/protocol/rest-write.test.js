// Writes through the real client library: insert, bulk insert, upsert, update, delete, Prefer
// options, and the service's own work on writes (ids, timestamps, word totals).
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

const bookTotals = async () =>
  must(
    await db
      .from('books')
      .select('current_word_count, parts(word_count), chapters(id, word_count)')
      .eq('id', world.book.id)
      .single(),
  );

describe('insert', () => {
  test('without select the answer is minimal: 201 and no body', async () => {
    const result = await db.from('parts').insert({ book_id: world.book.id, title: 'Part Two', order_index: 1 });
    assert.equal(result.status, 201);
    assert.equal(result.error, null);
    assert.equal(result.data, null);
  });

  test('the service makes ids and timestamps and ignores client values for them', async () => {
    const row = must(
      await db
        .from('parts')
        .insert({ book_id: world.book.id, title: 'Dated', created_at: '2001-01-01T00:00:00Z', updated_at: '2001-01-01T00:00:00Z', word_count: 999 })
        .select()
        .single(),
    );
    assert.match(row.id, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.ok(row.created_at > '2020');
    assert.equal(row.updated_at, row.created_at);
    assert.equal(row.word_count, 0);
  });

  test('a bulk insert returns rows in input order with strictly increasing created_at', async () => {
    const input = Array.from({ length: 30 }, (_, i) => ({ chapter_id: world.chapter.id, title: `bulk ${i}`, order_index: 100 + i }));
    input[3].status = 'completed'; // keys differ between objects: the client sends `columns`
    const rows = must(await db.from('sections').insert(input).select('title, created_at, status'));
    assert.deepEqual(rows.map((r) => r.title), input.map((r) => r.title));
    for (let i = 1; i < rows.length; i++) assert.ok(rows[i].created_at > rows[i - 1].created_at, `row ${i}`);
    assert.equal(rows[3].status, 'completed');
    assert.equal(rows[4].status, null, 'a key missing from one object of a bulk insert is null');
    must(await db.from('sections').delete().gte('order_index', 100));
  });

  test('a large body of 50 sections of HTML fits', async () => {
    const html = `<p>${'word '.repeat(40000)}</p>`; // ~200 KB each, ~10 MB in all
    const input = Array.from({ length: 50 }, (_, i) => ({ chapter_id: world.chapter.id, title: `big ${i}`, order_index: 200 + i, content: { html } }));
    const result = await db.from('sections').insert(input);
    assert.equal(result.error, null);
    const { count } = await db.from('sections').select('*', { count: 'exact', head: true }).gte('order_index', 200);
    assert.equal(count, 50);
    must(await db.from('sections').delete().gte('order_index', 200));
  });
});

describe('upsert, update and delete', () => {
  test('upsert on a unique key merges, and ignore-duplicates leaves the stored row', async () => {
    const me = world.users.owner.id;
    const first = must(
      await db.from('daily_word_counts').upsert({ user_id: me, date: '2026-12-01', words_written: 10 }, { onConflict: 'user_id,date' }).select(),
    );
    const merged = must(
      await db.from('daily_word_counts').upsert({ user_id: me, date: '2026-12-01', words_written: 25 }, { onConflict: 'user_id,date' }).select(),
    );
    assert.equal(merged[0].id, first[0].id);
    assert.equal(merged[0].words_written, 25);
    const ignored = must(
      await db
        .from('daily_word_counts')
        .upsert({ user_id: me, date: '2026-12-01', words_written: 99 }, { onConflict: 'user_id,date', ignoreDuplicates: true })
        .select(),
    );
    assert.deepEqual(ignored, []);
    const stored = must(await db.from('daily_word_counts').select('words_written').eq('date', '2026-12-01').single());
    assert.equal(stored.words_written, 25);
  });

  test('an empty baseline never replaces a stored one', async () => {
    const me = world.users.owner.id;
    must(await db.from('daily_word_counts').upsert({ user_id: me, date: '2026-12-02', baseline_word_counts: { a: 3 } }, { onConflict: 'user_id,date' }));
    must(await db.from('daily_word_counts').upsert({ user_id: me, date: '2026-12-02', baseline_word_counts: {} }, { onConflict: 'user_id,date' }));
    const row = must(await db.from('daily_word_counts').select('baseline_word_counts').eq('date', '2026-12-02').single());
    assert.deepEqual(row.baseline_word_counts, { a: 3 });
  });

  test('update returns the changed rows with a count, and bumps updated_at', async () => {
    const before = must(await db.from('chapters').select('updated_at').eq('id', world.chapter.id).single());
    const { data, count, status } = await db
      .from('chapters')
      .update({ title: 'Chapter One' }, { count: 'exact' })
      .eq('id', world.chapter.id)
      .select('title, updated_at');
    assert.equal(status, 200);
    assert.equal(count, 1);
    assert.equal(data[0].title, 'Chapter One');
    assert.ok(data[0].updated_at > before.updated_at);
  });

  test('a save to a section deleted elsewhere matches no row', async () => {
    const gone = must(await db.from('sections').insert({ chapter_id: world.chapter.id, title: 'doomed' }).select().single());
    must(await db.from('sections').delete().eq('id', gone.id));
    const saved = must(await db.from('sections').update({ content: { html: '<p>x</p>' }, word_count: 1 }).eq('id', gone.id).select());
    assert.deepEqual(saved, []);
  });

  test('delete returns the deleted rows when asked', async () => {
    const part = must(await db.from('parts').insert({ book_id: world.book.id, title: 'Temporary' }).select().single());
    const deleted = must(await db.from('parts').delete().eq('id', part.id).select('title'));
    assert.deepEqual(deleted, [{ title: 'Temporary' }]);
  });

  test('a single() write that matches several rows fails and is rolled back', async () => {
    const result = await db.from('parts').update({ target_word_count: 7 }).eq('book_id', world.book.id).select().single();
    assert.equal(result.error?.code, 'PGRST116');
    const parts = must(await db.from('parts').select('target_word_count').eq('book_id', world.book.id));
    assert.ok(parts.every((p) => p.target_word_count === 0));
  });
});

describe('word totals', () => {
  test('chapter, part and book totals follow section writes, moves and deletes', async () => {
    const other = must(await db.from('chapters').insert({ book_id: world.book.id, title: 'Loose' }).select().single());
    const s = must(await db.from('sections').insert({ chapter_id: world.chapter.id, title: 'counted', word_count: 100 }).select().single());
    let totals = await bookTotals();
    assert.equal(totals.current_word_count, 102);
    assert.equal(totals.chapters.find((c) => c.id === world.chapter.id).word_count, 102);
    assert.ok(totals.parts.some((p) => p.word_count === 102));

    must(await db.from('sections').update({ chapter_id: other.id, word_count: 40 }).eq('id', s.id));
    totals = await bookTotals();
    assert.equal(totals.current_word_count, 42);
    assert.equal(totals.chapters.find((c) => c.id === world.chapter.id).word_count, 2);
    assert.equal(totals.chapters.find((c) => c.id === other.id).word_count, 40);

    must(await db.from('chapters').update({ part_id: world.part.id }).eq('id', other.id));
    assert.ok((await bookTotals()).parts.some((p) => p.word_count === 42));

    must(await db.from('chapters').delete().eq('id', other.id));
    totals = await bookTotals();
    assert.equal(totals.current_word_count, 2);
    assert.ok(totals.parts.some((p) => p.word_count === 2));
  });

  test('deleting a part keeps its chapters', async () => {
    const part = must(await db.from('parts').insert({ book_id: world.book.id, title: 'Short-lived' }).select().single());
    const chapter = must(await db.from('chapters').insert({ book_id: world.book.id, part_id: part.id, title: 'Survivor' }).select().single());
    must(await db.from('parts').delete().eq('id', part.id));
    const kept = must(await db.from('chapters').select('part_id').eq('id', chapter.id).single());
    assert.equal(kept.part_id, null);
  });

  test('a section cannot move into a chapter of another book', async () => {
    const otherBook = must(await db.from('books').insert({ title: 'Second' }).select().single());
    assert.equal(otherBook.metadata.is_first_project, false);
    const foreign = must(await db.from('chapters').insert({ book_id: otherBook.id, title: 'Elsewhere' }).select().single());
    const moved = await db.from('sections').update({ chapter_id: foreign.id }).eq('id', world.section.id);
    assert.ok(moved.error, 'the move is refused');
  });
});
