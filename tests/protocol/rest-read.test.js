// Reads through the real client library: select forms, embeds, filters, order, paging, counts.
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
  // A second chapter without a part, with three sections, for ordering and embedding.
  const chapter2 = must(
    await db.from('chapters').insert({ book_id: world.book.id, title: 'Chapter 2', order_index: 1 }).select().single(),
  );
  must(
    await db.from('sections').insert([
      { chapter_id: chapter2.id, title: 'B', order_index: 1, word_count: 10, status: 'completed' },
      { chapter_id: chapter2.id, title: 'A', order_index: 0, word_count: 20, status: 'draft' },
      { chapter_id: chapter2.id, title: 'C, (quoted)', order_index: 2, word_count: 30, status: null },
    ]),
  );
  world.chapter2 = chapter2;
});
after(() => server?.stop());

describe('select', () => {
  test('returns typed JSON: uuids, integers, booleans, JSON objects and ISO timestamps with milliseconds', async () => {
    const book = must(await db.from('books').select('*').eq('id', world.book.id).single());
    assert.equal(book.title, 'The Long Road');
    assert.equal(book.current_word_count, 62);
    assert.equal(book.is_public, false);
    assert.equal(book.status, 'planning');
    assert.deepEqual(book.metadata, { is_first_project: true });
    assert.match(book.created_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+00:00$/);
    const onboarding = must(await world.clients.owner.from('user_onboarding').select('support_needs,onboarding_complete').single());
    assert.deepEqual(onboarding, { support_needs: [], onboarding_complete: false });
  });

  test('embeds through foreign keys in both directions', async () => {
    const book = must(
      await db
        .from('books')
        .select('title, chapters(title, order_index, sections(title, order_index))')
        .eq('id', world.book.id)
        .order('order_index', { referencedTable: 'chapters' })
        .order('order_index', { referencedTable: 'chapters.sections', ascending: false })
        .limit(2, { referencedTable: 'chapters.sections' })
        .single(),
    );
    assert.deepEqual(
      book.chapters.map((c) => [c.title, c.sections.map((s) => s.title)]),
      [
        ['Chapter 1', ['Opening']],
        ['Chapter 2', ['C, (quoted)', 'B']],
      ],
    );
    const section = must(
      await db.from('sections').select('title, chapter:chapters(title, book:books(title))').eq('id', world.section.id).single(),
    );
    assert.deepEqual(section, { title: 'Opening', chapter: { title: 'Chapter 1', book: { title: 'The Long Road' } } });
  });

  test('!inner with an embedded filter drops parents without a match; a plain embed filter does not', async () => {
    const inner = must(
      await db.from('chapters').select('title, sections!inner(title)').eq('book_id', world.book.id).eq('sections.title', 'A'),
    );
    assert.deepEqual(inner, [{ title: 'Chapter 2', sections: [{ title: 'A' }] }]);
    const plain = must(
      await db.from('chapters').select('title, sections(title)').eq('book_id', world.book.id).eq('sections.title', 'A').order('title'),
    );
    assert.deepEqual(plain, [
      { title: 'Chapter 1', sections: [] },
      { title: 'Chapter 2', sections: [{ title: 'A' }] },
    ]);
  });

  test('a spread merges a to-one embed into its parent', async () => {
    const row = must(await db.from('sections').select('title, ...chapters(chapter_title:title)').eq('id', world.section.id).single());
    assert.deepEqual(row, { title: 'Opening', chapter_title: 'Chapter 1' });
  });

  test('JSON paths select and filter inside jsonb columns', async () => {
    const row = must(
      await db.from('sections').select('id, html:content->>html, raw:content->html').eq('content->>html', '<p>It began.</p>').single(),
    );
    assert.deepEqual(row, { id: world.section.id, html: '<p>It began.</p>', raw: '<p>It began.</p>' });
    const first = must(await db.from('books').select('id').eq('metadata->>is_first_project', 'true'));
    assert.deepEqual(first, [{ id: world.book.id }]);
  });
});

describe('filters', () => {
  const sectionTitles = async (build) => {
    const { data, error } = await build(db.from('sections').select('title').eq('chapter_id', world.chapter2.id).order('title'));
    if (error) throw new Error(JSON.stringify(error));
    return data.map((r) => r.title);
  };
  const cases = [
    ['eq', (q) => q.eq('title', 'A'), ['A']],
    ['neq', (q) => q.neq('title', 'A'), ['B', 'C, (quoted)']],
    ['gt / lte on integers', (q) => q.gt('word_count', 10).lte('word_count', 20), ['A']],
    ['like with * as wildcard', (q) => q.like('title', 'C*'), ['C, (quoted)']],
    ['ilike is case-insensitive', (q) => q.ilike('title', 'c,%'), ['C, (quoted)']],
    ['is null', (q) => q.is('status', null), ['C, (quoted)']],
    ['not is null', (q) => q.not('status', 'is', null), ['A', 'B']],
    ['in with a quoted element holding a comma and parentheses', (q) => q.in('title', ['A', 'C, (quoted)']), ['A', 'C, (quoted)']],
    ['in with an empty list matches nothing', (q) => q.in('title', []), []],
    ['not in', (q) => q.not('title', 'in', '(A,B)'), ['C, (quoted)']],
    ['or with a nested and', (q) => q.or('title.eq.B,and(word_count.gt.15,word_count.lt.25)'), ['A', 'B']],
    ['or with a double-quoted value', (q) => q.or('title.eq."C, (quoted)",title.eq.A'), ['A', 'C, (quoted)']],
    ['match() as equalities', (q) => q.match({ word_count: 30 }), ['C, (quoted)']],
    ['regex', (q) => q.filter('title', 'match', '^[AB]$'), ['A', 'B']],
    ['isdistinct', (q) => q.filter('status', 'isdistinct', 'completed'), ['A', 'C, (quoted)']],
  ];
  for (const [name, build, expected] of cases) {
    test(name, async () => assert.deepEqual(await sectionTitles(build), expected));
  }

  test('array containment, containment by and overlap', async () => {
    must(await db.from('user_onboarding').update({ support_needs: ['editing', 'motivation'] }).eq('user_id', world.users.owner.id));
    const check = async (build) => (must(await build(db.from('user_onboarding').select('user_id'))) ?? []).length;
    assert.equal(await check((q) => q.contains('support_needs', ['editing'])), 1);
    assert.equal(await check((q) => q.contains('support_needs', ['editing', 'outlining'])), 0);
    assert.equal(await check((q) => q.containedBy('support_needs', ['editing', 'motivation', 'outlining'])), 1);
    assert.equal(await check((q) => q.overlaps('support_needs', ['outlining', 'motivation'])), 1);
    assert.equal(await check((q) => q.overlaps('support_needs', ['outlining'])), 0);
  });

  test('jsonb containment', async () => {
    const rows = must(await db.from('books').select('id').contains('metadata', { is_first_project: true }));
    assert.deepEqual(rows, [{ id: world.book.id }]);
  });

  test('an in-list of 1,500 ids travels in a query string over 64 KB', async () => {
    const ids = Array.from({ length: 1500 }, (_, i) => (i === 700 ? world.section.id : crypto.randomUUID()));
    const rows = must(await db.from('sections').select('id').in('id', ids));
    assert.deepEqual(rows, [{ id: world.section.id }]);
  });
});

describe('order, paging and counts', () => {
  test('orders with nulls first or last, then by the next term', async () => {
    const titles = async (build) =>
      must(await build(db.from('sections').select('title').eq('chapter_id', world.chapter2.id))).map((r) => r.title);
    assert.deepEqual(await titles((q) => q.order('status', { nullsFirst: true }).order('title')), ['C, (quoted)', 'B', 'A']);
    assert.deepEqual(await titles((q) => q.order('status', { ascending: false, nullsFirst: false })), ['A', 'B', 'C, (quoted)']);
    assert.deepEqual(await titles((q) => q.order('word_count', { ascending: false })), ['C, (quoted)', 'A', 'B']);
  });

  test('range pages through rows and exact counts come back in Content-Range', async () => {
    const { data, count, error } = await db
      .from('sections')
      .select('title', { count: 'exact' })
      .eq('chapter_id', world.chapter2.id)
      .order('title')
      .range(1, 2);
    assert.equal(error, null);
    assert.equal(count, 3);
    assert.deepEqual(data.map((r) => r.title), ['B', 'C, (quoted)']);
  });

  test('head requests count without a body', async () => {
    const { data, count, error, status } = await db.from('sections').select('*', { count: 'exact', head: true });
    assert.equal(error, null);
    assert.equal(data, null);
    assert.equal(count, 4);
    assert.ok(status >= 200 && status < 300);
  });

  test('single() wants exactly one row; maybeSingle() allows none', async () => {
    const none = await db.from('books').select('id').eq('title', 'nothing').single();
    assert.equal(none.status, 406);
    assert.equal(none.error.code, 'PGRST116');
    const many = await db.from('sections').select('id').single();
    assert.equal(many.error.code, 'PGRST116');
    const maybe = await db.from('books').select('id').eq('title', 'nothing').maybeSingle();
    assert.deepEqual([maybe.data, maybe.error], [null, null]);
  });

  test('returns every matching row: no silent cap', async () => {
    const rows = Array.from({ length: 1200 }, (_, i) => ({ chapter_id: world.chapter.id, title: `s${i}`, order_index: i + 10 }));
    must(await db.from('sections').insert(rows));
    const { data, count } = await db.from('sections').select('id', { count: 'exact' }).eq('chapter_id', world.chapter.id);
    assert.equal(data.length, 1201);
    assert.equal(count, 1201);
    must(await db.from('sections').delete().eq('chapter_id', world.chapter.id).gte('order_index', 10));
  });
});
