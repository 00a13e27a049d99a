// The book library and its manuscript tree through the real client: who may write sections,
// plan, rename and delete books; accepting and declining invitations; word totals after moves and
// deletes; what deleting a book takes with it; and the planner counts of many books at once.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startBookWorld, must } from './lib/world.js';

let server;
let world;

before(async () => ({ server, world } = await startBookWorld()));
after(() => server?.stop());

const as = (role) => world.clients[role];
const stamp = (date) => date.toISOString().replace('Z', '+00:00');
const count = (sql) => Number(server.sql(sql).trim());

function assertRefused(result, what) {
  assert.equal(result.error?.code, '42501', `${what}: ${JSON.stringify(result.error)}`);
}

// A pending invitation to the shared book, written as the invite function would.
function invite(email, role) {
  const id = randomUUID();
  const expires = stamp(new Date(Date.now() + 7 * 24 * 3600 * 1000));
  server.sql(
    `INSERT INTO book_invitations (id, book_id, email, role, status, expires_at, created_at) VALUES ('${id}', '${world.book.id}', '${email}', '${role}', 'pending', '${expires}', '${stamp(new Date())}')`,
  );
  return id;
}

describe('roles on a book', () => {
  test('a viewer can neither add nor change a section', async () => {
    assertRefused(
      await as('viewer').from('sections').insert({ chapter_id: world.chapter.id, title: 'Mine' }).select('id'),
      'viewer inserting a section',
    );
    assertRefused(
      await as('viewer').from('sections').update({ content: { html: '<p>Rewritten</p>' } }).eq('id', world.section.id).select('id'),
      'viewer updating a section',
    );
    const kept = must(await as('owner').from('sections').select('content').eq('id', world.section.id).single());
    assert.deepEqual(kept.content, { html: '<p>It began.</p>' });
  });

  for (const table of ['book_characters', 'book_plot_arcs', 'book_locations']) {
    test(`an editor can neither see nor touch ${table}; a co-author plans alongside the owner`, async () => {
      const row = must(await as('owner').from(table).insert({ book_id: world.book.id, name: 'Planned' }).select('id').single());
      assertRefused(await as('editor').from(table).insert({ book_id: world.book.id, name: 'Sneaky' }).select('id'), `editor inserting into ${table}`);
      assert.deepEqual(must(await as('editor').from(table).select('id').eq('id', row.id)), []);
      assert.deepEqual(must(await as('editor').from(table).update({ name: 'Changed' }).eq('id', row.id).select('id')), []);
      assert.deepEqual(must(await as('editor').from(table).delete().eq('id', row.id).select('id')), []);
      const seen = must(await as('co_author').from(table).update({ name: 'Revised' }).eq('id', row.id).select('name'));
      assert.deepEqual(seen, [{ name: 'Revised' }]);
    });
  }

  test('only the owner renames, reconfigures or deletes the book, whatever a member sends', async () => {
    const attempts = {
      rename: { title: 'Taken over' },
      publish: { is_public: true },
      'move to a series': { series_id: null, is_series_primary: true },
      'rewrite metadata': { metadata: { is_first_project: false, hijacked: true } },
    };
    for (const role of ['co_author', 'editor', 'viewer']) {
      for (const [what, change] of Object.entries(attempts)) {
        assertRefused(await as(role).from('books').update(change).eq('id', world.book.id).select('id'), `${role}: ${what}`);
      }
      assertRefused(await as(role).from('books').delete().eq('id', world.book.id).select('id'), `${role} deleting the book`);
    }
    const book = must(await as('owner').from('books').select('title,is_public,metadata').eq('id', world.book.id).single());
    assert.deepEqual(book, { title: 'The Long Road', is_public: false, metadata: { is_first_project: true } });
    assert.deepEqual(must(await as('stranger').from('books').delete().eq('id', world.book.id).select('id')), []);
  });
});

describe('saving over the text that was read', () => {
  test('an update conditioned on the updated_at read matches that row, and not once it changed', async () => {
    const owner = as('owner');
    const read = must(await owner.from('sections').select('updated_at').eq('id', world.section.id).single());
    const save = (html) =>
      owner
        .from('sections')
        .update({ content: { html }, updated_at: new Date().toISOString() })
        .eq('id', world.section.id)
        .eq('updated_at', read.updated_at)
        .select('updated_at');
    const first = must(await save('<p>Mine</p>'));
    assert.equal(first.length, 1);
    assert.deepEqual(must(await save('<p>Over text not seen</p>')), []);
    const kept = must(await owner.from('sections').select('content').eq('id', world.section.id).single());
    assert.equal(kept.content.html, '<p>Mine</p>');
  });
});

describe('invitations', () => {
  test('a stranger cannot accept an invitation addressed to someone else; the addressee can', async () => {
    const invitee = server.createUser(`invitee-${randomUUID()}@example.test`);
    const invitation = invite(invitee.email, 'editor');

    const stolen = await as('stranger').rpc('accept_book_invitation', { p_invitation_id: invitation });
    assertRefused(stolen, 'a stranger accepting');
    assert.match(stolen.error.message, /addressed/);
    const forged = await as('stranger')
      .from('book_collaborators')
      .insert({ book_id: world.book.id, user_id: world.users.stranger.id, role: 'editor' });
    assertRefused(forged, 'a stranger inserting their own membership');

    const inviteeClient = server.client(invitee);
    const joined = must(await inviteeClient.rpc('accept_book_invitation', { p_invitation_id: invitation }));
    assert.equal(joined.book_id, world.book.id);
    assert.equal(joined.user_id, invitee.id);
    assert.equal(joined.role, 'editor');
    const status = must(await as('owner').from('book_invitations').select('status').eq('id', invitation).single());
    assert.equal(status.status, 'accepted');
    // Membership works at once: the book and its sections are readable and writable.
    must(await inviteeClient.from('sections').update({ title: 'Edited by the invitee' }).eq('id', world.section.id).select('id').single());

    const twice = await inviteeClient.rpc('accept_book_invitation', { p_invitation_id: invitation });
    assert.equal(twice.error?.code, 'P0001');
  });

  test('the addressee declines; nobody else answers for them', async () => {
    const invitee = server.createUser(`decliner-${randomUUID()}@example.test`);
    const invitation = invite(invitee.email, 'viewer');
    assertRefused(
      await as('owner').from('book_invitations').update({ status: 'declined' }).eq('id', invitation).select('id'),
      'the owner answering for the invitee',
    );
    const declined = must(
      await server.client(invitee).from('book_invitations').update({ status: 'declined' }).eq('id', invitation).select('status').single(),
    );
    assert.equal(declined.status, 'declined');
    const late = await server.client(invitee).rpc('accept_book_invitation', { p_invitation_id: invitation });
    assert.equal(late.error?.code, 'P0001');
  });
});

describe('word totals', () => {
  // Totals of the book, its parts and its chapters, by id.
  async function totals(bookId) {
    const book = must(
      await as('owner').from('books').select('current_word_count,parts(id,word_count),chapters(id,word_count)').eq('id', bookId).single(),
    );
    return {
      book: book.current_word_count,
      parts: Object.fromEntries(book.parts.map((p) => [p.id, p.word_count])),
      chapters: Object.fromEntries(book.chapters.map((c) => [c.id, c.word_count])),
    };
  }

  test('stay sums after a section moves between chapters of different parts and after deletes', async () => {
    const owner = as('owner');
    const book = must(await owner.from('books').insert({ title: 'Totals' }).select('id').single());
    const [first, second] = must(
      await owner.from('parts').insert([{ book_id: book.id, title: 'One' }, { book_id: book.id, title: 'Two' }]).select('id'),
    );
    const [early, late] = must(
      await owner
        .from('chapters')
        .insert([
          { book_id: book.id, part_id: first.id, title: 'Early' },
          { book_id: book.id, part_id: second.id, title: 'Late' },
        ])
        .select('id'),
    );
    const [moving, staying] = must(
      await owner
        .from('sections')
        .insert([
          { chapter_id: early.id, title: 'Moving', word_count: 300 },
          { chapter_id: early.id, title: 'Staying', word_count: 20 },
        ])
        .select('id'),
    );
    must(await owner.from('sections').insert({ chapter_id: late.id, title: 'Already there', word_count: 5 }));
    assert.deepEqual(await totals(book.id), {
      book: 325,
      parts: { [first.id]: 320, [second.id]: 5 },
      chapters: { [early.id]: 320, [late.id]: 5 },
    });

    must(await owner.from('sections').update({ chapter_id: late.id, word_count: 310 }).eq('id', moving.id).select('id').single());
    assert.deepEqual(await totals(book.id), {
      book: 335,
      parts: { [first.id]: 20, [second.id]: 315 },
      chapters: { [early.id]: 20, [late.id]: 315 },
    });

    must(await owner.from('sections').delete().eq('id', staying.id).select('id').single());
    assert.deepEqual(await totals(book.id), {
      book: 315,
      parts: { [first.id]: 0, [second.id]: 315 },
      chapters: { [early.id]: 0, [late.id]: 315 },
    });

    // Deleting a part keeps its chapters and their words; the chapter just loses its part.
    must(await owner.from('parts').delete().eq('id', second.id).select('id').single());
    const orphan = must(await owner.from('chapters').select('part_id,word_count').eq('id', late.id).single());
    assert.deepEqual(orphan, { part_id: null, word_count: 315 });
    must(await owner.from('chapters').delete().eq('id', late.id).select('id').single());
    assert.deepEqual(await totals(book.id), { book: 0, parts: { [first.id]: 0 }, chapters: { [early.id]: 0 } });
  });
});

describe('deleting a book', () => {
  test('removes everything it owns and keeps its author\'s ideas, unfiled', async () => {
    const owner = as('owner');
    const book = must(await owner.from('books').insert({ title: 'Doomed' }).select('id,metadata').single());
    assert.deepEqual(book.metadata, { is_first_project: false });
    const part = must(await owner.from('parts').insert({ book_id: book.id, title: 'P' }).select('id').single());
    const chapter = must(await owner.from('chapters').insert({ book_id: book.id, part_id: part.id, title: 'C' }).select('id').single());
    const section = must(await owner.from('sections').insert({ chapter_id: chapter.id, title: 'S', word_count: 4 }).select('id').single());
    must(await owner.from('section_versions').insert({ section_id: section.id, snapshot_type: 'manual' }));
    for (const table of ['book_characters', 'book_plot_arcs', 'book_locations']) {
      must(await owner.from(table).insert({ book_id: book.id, name: 'n' }));
    }
    const idea = must(
      await owner.from('sparkjar_ideas').insert({ title: ' A twist ', body: '<p>…</p>', book_id: book.id }).select('id,title').single(),
    );
    assert.equal(idea.title, 'A twist');

    must(await owner.from('books').delete().eq('id', book.id).select('id').single());

    for (const [table, where] of [
      ['parts', `book_id = '${book.id}'`],
      ['chapters', `book_id = '${book.id}'`],
      ['sections', `id = '${section.id}'`],
      ['section_versions', `section_id = '${section.id}'`],
      ['book_characters', `book_id = '${book.id}'`],
      ['book_plot_arcs', `book_id = '${book.id}'`],
      ['book_locations', `book_id = '${book.id}'`],
    ]) {
      assert.equal(count(`SELECT count(*) FROM ${table} WHERE ${where}`), 0, `${table} left behind`);
    }
    const kept = must(await owner.from('sparkjar_ideas').select('title,book_id').eq('id', idea.id).single());
    assert.deepEqual(kept, { title: 'A twist', book_id: null });
  });

  test('an idea may be filed only under a book its author can read', async () => {
    const theirs = must(await as('stranger').from('books').insert({ title: 'Private' }).select('id').single());
    assertRefused(
      await as('owner').from('sparkjar_ideas').insert({ title: 'Peek', body: '', book_id: theirs.id }),
      'filing an idea under another author\'s book',
    );
    must(await as('viewer').from('sparkjar_ideas').insert({ title: 'Fan theory', body: '', book_id: world.book.id }));
    assert.deepEqual(must(await as('owner').from('sparkjar_ideas').select('title').eq('title', 'Fan theory')), []);
  });
});

describe('planner counts of many books', () => {
  test('count the books the caller plans and leave out everyone else\'s', async () => {
    const stranger = as('stranger');
    const theirs = must(await stranger.from('books').insert({ title: 'Elsewhere' }).select('id').single());
    must(await stranger.from('book_characters').insert([{ book_id: theirs.id, name: 'a' }, { book_id: theirs.id, name: 'b' }]));
    const ids = [world.book.id, theirs.id, randomUUID()];

    const mine = must(await as('owner').rpc('get_planner_counts_batch', { _book_ids: ids }));
    assert.deepEqual(Object.keys(mine), [world.book.id]);
    const counts = mine[world.book.id];
    assert.deepEqual(Object.keys(counts).sort(), ['arcs', 'characters', 'concepts', 'locations', 'notes', 'outline', 'research', 'timeline', 'topics']);
    for (const [member, value] of Object.entries(counts)) assert.ok(Number.isInteger(value) && value >= 0, member);
    assert.equal(counts.characters, count(`SELECT count(*) FROM book_characters WHERE book_id = '${world.book.id}'`));

    assert.deepEqual(Object.keys(must(await as('co_author').rpc('get_planner_counts_batch', { _book_ids: ids }))), [world.book.id]);
    assert.deepEqual(must(await as('editor').rpc('get_planner_counts_batch', { _book_ids: ids })), {});
    const theirCounts = must(await stranger.rpc('get_planner_counts_batch', { _book_ids: ids }));
    assert.deepEqual(Object.keys(theirCounts), [theirs.id]);
    assert.equal(theirCounts[theirs.id].characters, 2);
  });
});
