// A book's cast belongs to its planners (owner and co-authors): relationships join two characters
// of one book, stored smaller id first; groups hold characters of their own book once; a book
// holds one copy of each series character of its own series and one link to it; templates are
// read by every signed-in caller and written by administrators. A character's image leaves
// storage only once no character shows it, and the character sheets export the merged cast.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { documentText } from './lib/documents.js';
import { startBookWorld, must, ROLES } from './lib/world.js';

const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);

let server;
let world;
// A book of the owner's that no collaborator shares.
let otherBook;

before(async () => {
  ({ server, world } = await startBookWorld());
  otherBook = must(await as('owner').from('books').insert({ title: 'Elsewhere' }).select('id').single());
});
after(() => server?.stop());

const as = (role) => world.clients[role];
const PLANNERS = new Set(['owner', 'co_author']);
const now = () => new Date().toISOString().replace('Z', '+00:00');

async function character(name, book = world.book.id, extra = {}) {
  return must(await as('owner').from('book_characters').insert({ book_id: book, name, ...extra }).select().single());
}

// Two characters' ids as a relationship stores them: the smaller first.
const ordered = (x, y) => (x.id < y.id ? [x.id, y.id] : [y.id, x.id]);

// A series of the owner's with a book in it; `characters` names its series characters.
async function seriesWithBook(characters = []) {
  const series = must(await as('owner').from('series').insert({ name: `Saga ${randomUUID()}` }).select().single());
  const book = must(await as('owner').from('books').insert({ title: 'Volume', series_id: series.id }).select().single());
  const members = [];
  for (const entry of characters) {
    const row = typeof entry === 'string' ? { name: entry } : entry;
    members.push(must(await as('owner').from('series_characters').insert({ series_id: series.id, ...row }).select().single()));
  }
  return { series, book, members };
}

function assertCode(result, code, what) {
  assert.equal(result.error?.code, code, `${what}: ${JSON.stringify(result.error)}`);
}

describe('relationships stay inside one book', () => {
  test('planners relate two characters of one book; nobody else reads or writes them', async () => {
    const [a, b] = [await character('Ada'), await character('Bram')];
    const [first, second] = ordered(a, b);
    for (const role of ROLES) {
      const planner = PLANNERS.has(role);
      const inserted = await as(role).from('character_relationships').insert({ character_a: first, character_b: second, type: 'ally' }).select();
      if (!planner) {
        assertCode(inserted, '42501', `${role} relating`);
        continue;
      }
      assert.equal(inserted.error, null, `${role} relating: ${JSON.stringify(inserted.error)}`);
      assert.deepEqual([inserted.data[0].status, inserted.data[0].strength], ['active', 3]);
      const id = inserted.data[0].id;
      for (const other of ROLES) {
        const seen = must(await as(other).from('character_relationships').select('id').eq('id', id));
        assert.equal(seen.length, PLANNERS.has(other) ? 1 : 0, `${other} reading ${role}'s relationship`);
        const changed = must(await as(other).from('character_relationships').update({ strength: 5 }).eq('id', id).select('id'));
        assert.equal(changed.length, PLANNERS.has(other) ? 1 : 0, `${other} changing ${role}'s relationship`);
      }
      must(await as(role).from('character_relationships').delete().eq('id', id));
    }
  });

  test('pairs across books, reversed pairs and self links are refused, on insert and on update', async () => {
    const [a, b] = [await character('Cato'), await character('Dina')];
    const stranger = await character('Far away', otherBook.id);
    const [first, second] = ordered(a, b);
    const cases = [
      ['across two books', ordered(a, stranger), '42501'],
      ['the larger id first', [second, first], '23514'],
      ['a character with itself', [a.id, a.id], '23514'],
      ['an unknown type', [first, second], '23514', { type: 'nemesis' }],
      ['a strength above five', [first, second], '23514', { strength: 6 }],
    ];
    for (const [what, [x, y], code, extra] of cases) {
      const inserted = await as('owner').from('character_relationships').insert({ character_a: x, character_b: y, type: 'rival', ...extra }).select();
      assertCode(inserted, code, what);
    }
    const kept = must(await as('owner').from('character_relationships').insert({ character_a: first, character_b: second, type: 'rival' }).select().single());
    // Either end moved to the other book, keeping the smaller id first.
    const move = stranger.id > first ? { character_b: stranger.id } : { character_a: stranger.id };
    assertCode(await as('owner').from('character_relationships').update(move).eq('id', kept.id).select(), '42501', `moving ${Object.keys(move)} to another book`);
  });

  test('deleting a character removes its relationships and its group memberships', async () => {
    const [a, b] = [await character('Eve'), await character('Finn')];
    const [first, second] = ordered(a, b);
    const relationship = must(await as('co_author').from('character_relationships').insert({ character_a: first, character_b: second, type: 'family' }).select().single());
    const group = must(await as('co_author').from('character_groups').insert({ book_id: world.book.id, name: 'House' }).select().single());
    const membership = must(await as('co_author').from('character_group_members').insert({ group_id: group.id, character_id: a.id }).select().single());
    must(await as('co_author').from('book_characters').delete().eq('id', a.id));
    assert.deepEqual(must(await as('owner').from('character_relationships').select('id').eq('id', relationship.id)), []);
    assert.deepEqual(must(await as('owner').from('character_group_members').select('id').eq('id', membership.id)), []);
  });
});

describe("group members stay inside the group's book", () => {
  test('a character joins a group of its own book once; deleting the group removes its members', async () => {
    const group = must(await as('co_author').from('character_groups').insert({ book_id: world.book.id, name: 'Crew', type: 'team', color: '#3b82f6' }).select().single());
    const member = await character('Gus');
    const far = await character('Hal', otherBook.id);
    const joined = must(await as('co_author').from('character_group_members').insert({ group_id: group.id, character_id: member.id }).select('*,book_characters(name)').single());
    assert.equal(joined.book_characters.name, 'Gus');
    assertCode(await as('co_author').from('character_group_members').insert({ group_id: group.id, character_id: member.id }), '23505', 'joining twice');
    assertCode(await as('owner').from('character_group_members').insert({ group_id: group.id, character_id: far.id }), '42501', 'a character of another book');
    for (const role of ['editor', 'viewer', 'stranger', 'anon']) {
      assert.deepEqual(must(await as(role).from('character_group_members').select('id').eq('group_id', group.id)), [], role);
      assertCode(await as(role).from('character_group_members').insert({ group_id: group.id, character_id: (await character('x')).id }), '42501', `${role} adding`);
    }
    must(await as('co_author').from('character_groups').delete().eq('id', group.id));
    assert.deepEqual(must(await as('owner').from('character_group_members').select('id').eq('id', joined.id)), []);
  });
});

describe('series characters appear in the books of their series', () => {
  test('a book holds one copy of a series character, and only of its own series', async () => {
    const { book, members: [mira] } = await seriesWithBook(['Mira']);
    const { members: [foreign] } = await seriesWithBook(['Stranger']);
    must(await as('owner').from('book_characters').insert({ book_id: book.id, name: 'Mira', series_character_id: mira.id }));
    assertCode(await as('owner').from('book_characters').insert({ book_id: book.id, name: 'Mira again', series_character_id: mira.id }), '23505', 'a second copy');
    assertCode(await as('owner').from('book_characters').insert({ book_id: book.id, name: 'Other', series_character_id: foreign.id }), '42501', 'a copy from another series');
    // The same series character may be copied once into each book.
    const sibling = must(await as('owner').from('books').insert({ title: 'Volume 2', series_id: book.series_id }).select().single());
    must(await as('owner').from('book_characters').insert({ book_id: sibling.id, name: 'Mira', series_character_id: mira.id }));
  });

  test("a book links a series character once; its planners and the series' owner read the link", async () => {
    const { book, members: [mira, noor] } = await seriesWithBook(['Mira', 'Noor']);
    const { members: [foreign] } = await seriesWithBook(['Stranger']);
    const now_ = now();
    server.sql(`INSERT INTO book_collaborators (id, book_id, user_id, role, created_at) VALUES ('${randomUUID()}', '${book.id}', '${world.users.co_author.id}', 'co_author', '${now_}'), ('${randomUUID()}', '${book.id}', '${world.users.editor.id}', 'editor', '${now_}')`);
    const link = must(await as('co_author').from('book_series_character_overrides').insert({ book_id: book.id, series_character_id: mira.id }).select('*,series_characters(name)').single());
    assert.deepEqual([link.is_on_stage, link.series_characters.name], [true, 'Mira']);
    assertCode(await as('co_author').from('book_series_character_overrides').insert({ book_id: book.id, series_character_id: mira.id }), '23505', 'a second link');
    assertCode(await as('owner').from('book_series_character_overrides').insert({ book_id: book.id, series_character_id: foreign.id }), '42501', 'a link to another series');
    assertCode(await as('editor').from('book_series_character_overrides').insert({ book_id: book.id, series_character_id: noor.id }), '42501', 'an editor linking');
    const upserted = must(
      await as('co_author')
        .from('book_series_character_overrides')
        .upsert({ book_id: book.id, series_character_id: mira.id, is_on_stage: false, book_notes: 'Offstage' }, { onConflict: 'book_id,series_character_id' })
        .select(),
    );
    assert.deepEqual(upserted.map((row) => [row.id, row.is_on_stage]), [[link.id, false]]);
    assert.equal(must(await as('owner').from('book_series_character_overrides').select('id').eq('series_character_id', mira.id)).length, 1);
    assert.deepEqual(must(await as('editor').from('book_series_character_overrides').select('id').eq('book_id', book.id)), []);
    must(await as('owner').from('series_characters').delete().eq('id', mira.id));
    assert.deepEqual(must(await as('owner').from('book_series_character_overrides').select('id').eq('id', link.id)), []);
  });
});

describe('templates are read by signed-in callers and written by administrators', () => {
  test('every signed-in caller reads the shipped templates; only administrators change them', async () => {
    const templates = must(await as('viewer').from('character_templates').select('*').order('name'));
    const names = templates.map((template) => template.name);
    for (const name of ['Antagonist', 'Mentor', 'Protagonist']) assert.ok(names.includes(name), `${name} in ${names}`);
    const protagonist = templates.find((template) => template.name === 'Protagonist');
    assert.equal(protagonist.template_data.role, 'Protagonist');
    assert.equal(protagonist.genre, null);
    assert.ok(templates.some((template) => template.genre === 'Mystery'));
    assert.deepEqual(must(await as('anon').from('character_templates').select('id')), []);

    const mine = { name: 'Rogue', archetype: 'Trickster', template_data: { role: 'Supporting' } };
    assertCode(await as('owner').from('character_templates').insert(mine), '42501', 'an author adding');
    assertCode(await as('owner').from('character_templates').update({ name: 'Hero' }).eq('id', protagonist.id), '42501', 'an author changing');

    const admin = server.createUser();
    server.sql(`INSERT INTO user_roles (id, user_id, role, created_at) VALUES ('${randomUUID()}', '${admin.id}', 'admin', '${now()}')`);
    const administrator = server.client(admin);
    const added = must(await administrator.from('character_templates').insert(mine).select().single());
    must(await administrator.from('character_templates').update({ genre: 'Fantasy' }).eq('id', added.id));
    must(await administrator.from('character_templates').delete().eq('id', added.id));
  });
});

describe("a character's image", () => {
  let counter = 0;
  async function image() {
    const path = `${world.users.owner.id}/character/${randomUUID()}/${Date.now()}${++counter}.png`;
    must(await as('owner').storage.from('planner-images').upload(path, new Blob([PNG], { type: 'image/png' })));
    return as('owner').storage.from('planner-images').getPublicUrl(path).data.publicUrl;
  }
  const served = async (url) => (await fetch(url)).status;

  test('stays while a series character or another copy still shows it, and goes with the last', async () => {
    const url = await image();
    const { book, members: [mira] } = await seriesWithBook([{ name: 'Mira', image_url: url }]);
    const copy = await character('Mira', book.id, { series_character_id: mira.id, image_url: url });
    must(await as('owner').from('book_characters').delete().eq('id', copy.id));
    assert.equal(await served(url), 200, 'the series character still shows it');
    must(await as('owner').from('series_characters').delete().eq('id', mira.id));
    assert.equal(await served(url), 404, 'nothing shows it any more');
  });

  test('a replaced image goes once the change is stored; a refused delete keeps it', async () => {
    const [first, second] = [await image(), await image()];
    const hero = await character('Ines', world.book.id, { image_url: first });
    must(await as('co_author').from('book_characters').update({ image_url: second }).eq('id', hero.id));
    assert.equal(await served(first), 404, 'the replaced image');
    assert.equal(await served(second), 200, 'the new image');
    for (const role of ['editor', 'viewer', 'stranger']) must(await as(role).from('book_characters').delete().eq('id', hero.id));
    assert.equal(await served(second), 200, 'after deletes that matched nothing');
    must(await as('co_author').from('book_characters').delete().eq('id', hero.id));
    assert.equal(await served(second), 404, 'after the character went');
  });
});

describe('character sheets', () => {
  function exportSheets(role, body) {
    return fetch(`${server.url}/functions/v1/export-character-sheets`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${world.users[role].token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  }
  async function sheetsText(body, format = body.format) {
    const response = await exportSheets('owner', body);
    assert.equal(response.status, 200);
    const answer = await response.json();
    assert.equal(answer.error, undefined);
    assert.deepEqual([answer.filename, answer.format], [`character-sheets.${format}`, format]);
    return documentText(Buffer.from(answer.content, 'base64'), format).replace(/\s+/g, ' ');
  }

  let cast;
  before(async () => {
    const { book, members } = await seriesWithBook([{ name: 'Orla Finch', role: 'Mentor', goals: 'Keep the lighthouse lit' }, { name: 'Unlinked Elder', goals: 'Guard the archive' }]);
    must(await as('owner').from('book_series_character_overrides').insert({ book_id: book.id, series_character_id: members[0].id, book_notes: 'Limps since the storm' }));
    const pell = await character('Pell Quarry', book.id, { role: 'Protagonist', flaws: 'Reckless' });
    const copy = await character('Orla Finch', book.id, { series_character_id: members[0].id });
    const [first, second] = ordered(pell, copy);
    must(await as('owner').from('character_relationships').insert({ character_a: first, character_b: second, type: 'mentor', strength: 4 }));
    const group = must(await as('owner').from('character_groups').insert({ book_id: book.id, name: 'Keepers of the Light' }).select().single());
    must(await as('owner').from('character_group_members').insert({ group_id: group.id, character_id: pell.id }));
    cast = { book, pell, orla: members[0], elder: members[1] };
  });

  for (const format of ['docx', 'pdf']) {
    test(`as ${format}: a sheet per character of the book with fields, relationships and groups`, async () => {
      const text = await sheetsText({ bookId: cast.book.id, format });
      for (const expected of ['Pell Quarry', 'Orla Finch', 'Keep the lighthouse lit', 'Limps since the storm', 'Reckless', 'Mentor: Orla Finch (active, 4/5)', 'Keepers of the Light']) {
        assert.ok(text.includes(expected), `${expected} in ${text}`);
      }
      assert.ok(!text.includes('Unlinked Elder'), 'a series character not in the book');
    });
  }

  test('characterIds chooses by book row or series character id and ignores other ids', async () => {
    // Each case: the ids sent, texts only the chosen sheets hold, texts only the others hold.
    const cases = [
      [[cast.pell.id], ['Pell Quarry', 'Reckless'], ['Keep the lighthouse lit', 'Guard the archive']],
      [[cast.orla.id, randomUUID(), 'not an id'], ['Keep the lighthouse lit'], ['Reckless']],
      [[cast.elder.id], [], ['Reckless', 'Keep the lighthouse lit', 'Guard the archive']],
    ];
    for (const [characterIds, present, absent] of cases) {
      const text = await sheetsText({ bookId: cast.book.id, characterIds, format: 'docx' });
      for (const expected of present) assert.ok(text.includes(expected), `${expected} for ${characterIds}`);
      for (const unexpected of absent) assert.ok(!text.includes(unexpected), `${unexpected} for ${characterIds}`);
    }
  });

  test("only the book's planners export its sheets", async () => {
    const cases = [
      ['co_author', world.book.id, 200],
      ['editor', world.book.id, 403],
      ['viewer', world.book.id, 403],
      ['stranger', world.book.id, 404],
      ['co_author', otherBook.id, 404],
      ['owner', randomUUID(), 404],
    ];
    for (const [role, bookId, status] of cases) {
      const response = await exportSheets(role, { bookId, format: 'pdf' });
      assert.equal(response.status, status, `${role} on ${bookId}`);
      if (status !== 200) assert.ok((await response.json()).error);
    }
    for (const body of [{ bookId: world.book.id, format: 'odt' }, { bookId: world.book.id, format: 'docx', characterIds: 'all' }]) {
      assert.equal((await exportSheets('owner', body)).status, 400, JSON.stringify(body));
    }
  });
});
