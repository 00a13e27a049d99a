// The planner belongs to a book's owner and co-authors: editors, viewers, strangers and the
// anonymous role read and write nothing of it, whether a row holds its book or reaches it through
// a parent row, and neither its counts nor its exports answer them. The outline stays a tree
// inside one book, and deleting an item takes its subtree and every pointer to it along.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { documentText } from './lib/documents.js';
import { startBookWorld, must, ROLES } from './lib/world.js';

let server;
let world;
// A book of the owner's that no collaborator shares, for references across books.
let otherBook;

before(async () => {
  ({ server, world } = await startBookWorld());
  otherBook = must(await as('owner').from('books').insert({ title: 'Elsewhere' }).select('id').single());
});
after(() => server?.stop());

const as = (role) => world.clients[role];
const PLANNERS = new Set(['owner', 'co_author']);

// Tables whose rows reach their book through a parent row instead of holding book_id.
const THROUGH_PARENT = new Set(['book_scene_characters', 'book_scene_factions', 'book_scene_systems']);

// A row the owner makes, in `book` unless the table reaches its book through a parent.
async function make(table, row, book = world.book.id) {
  const values = THROUGH_PARENT.has(table) ? row : { book_id: book, ...row };
  return must(await as('owner').from(table).insert(values).select().single());
}

function assertRefused(result, what) {
  assert.equal(result.error?.code, '42501', `${what}: ${JSON.stringify(result.error)}`);
}

describe('rows reached through a parent, and one row per book', () => {
  // Each case makes a fresh row's values (its parents made by the owner) and a change to it.
  const cases = [
    {
      table: 'book_scene_characters',
      row: async () => ({
        outline_item_id: (await make('book_outline_items', { item_type: 'scene', title: 's' })).id,
        character_id: (await make('book_characters', { name: 'c' })).id,
      }),
    },
    {
      table: 'book_scene_factions',
      row: async () => ({
        outline_item_id: (await make('book_outline_items', { item_type: 'scene', title: 's' })).id,
        faction_id: (await make('book_factions', { name: 'f' })).id,
      }),
    },
    {
      table: 'book_scene_systems',
      row: async () => ({
        outline_item_id: (await make('book_outline_items', { item_type: 'scene', title: 's' })).id,
        system_id: (await make('book_systems', { name: 'm' })).id,
      }),
    },
    {
      table: 'book_arc_beats',
      row: async () => ({ book_id: world.book.id, arc_id: (await make('book_plot_arcs', { name: 'a' })).id, title: 'beat' }),
      change: { title: 'renamed' },
    },
    {
      table: 'book_claims',
      row: async () => ({ book_id: world.book.id, argument_id: (await make('book_arguments', { title: 'arg' })).id, statement: 'so' }),
      change: { supports_thesis: false },
    },
    { table: 'book_thesis', row: async () => ({ book_id: world.book.id, primary_thesis: 'p' }), change: { target_reader: 'you' } },
  ];

  for (const { table, row, change } of cases) {
    test(`${table}: planners read, change, delete and insert; nobody else does anything`, async () => {
      for (const role of ROLES) {
        const planner = PLANNERS.has(role);
        const target = must(await as('owner').from(table).insert(await row()).select('id').single());
        const seen = must(await as(role).from(table).select('id').eq('id', target.id));
        assert.equal(seen.length, planner ? 1 : 0, `${role} reading ${table}`);
        if (change) {
          const updated = await as(role).from(table).update(change).eq('id', target.id).select('id');
          assert.equal(updated.error, null, `${role} updating ${table}`);
          assert.equal(updated.data.length, planner ? 1 : 0, `${role} updating ${table}`);
        }
        const removed = await as(role).from(table).delete().eq('id', target.id).select('id');
        assert.equal(removed.error, null, `${role} deleting ${table}`);
        assert.equal(removed.data.length, planner ? 1 : 0, `${role} deleting ${table}`);
        await as('owner').from(table).delete().eq('id', target.id);

        const values = await row();
        const inserted = await as(role).from(table).insert(values).select('id');
        if (planner) {
          assert.equal(inserted.error, null, `${role} inserting into ${table}: ${JSON.stringify(inserted.error)}`);
          must(await as('owner').from(table).delete().eq('id', inserted.data[0].id));
        } else {
          assertRefused(inserted, `${role} inserting into ${table}`);
        }
      }
    });
  }
});

describe('references stay inside the book', () => {
  test('an outline item never moves under itself or its descendants', async () => {
    const top = await make('book_outline_items', { item_type: 'part', title: 'top' });
    const middle = await make('book_outline_items', { item_type: 'chapter', title: 'middle', parent_id: top.id });
    const bottom = await make('book_outline_items', { item_type: 'scene', title: 'bottom', parent_id: middle.id });
    for (const [item, parent] of [
      [top, top],
      [top, middle],
      [top, bottom],
      [middle, bottom],
    ]) {
      const moved = await as('co_author').from('book_outline_items').update({ parent_id: parent.id }).eq('id', item.id).select();
      assert.equal(moved.error?.code, '23514', `${item.title} under ${parent.title}: ${JSON.stringify(moved.error)}`);
    }
    const selfParent = crypto.randomUUID();
    const inserted = await as('owner')
      .from('book_outline_items')
      .insert({ id: selfParent, book_id: world.book.id, item_type: 'part', title: 'loop', parent_id: selfParent });
    assert.equal(inserted.error?.code, '23514');
    // Moving a subtree elsewhere in the tree is fine.
    must(await as('co_author').from('book_outline_items').update({ parent_id: null }).eq('id', bottom.id).select());
    must(await as('co_author').from('book_outline_items').update({ parent_id: bottom.id }).eq('id', middle.id).select());
  });

  test('references to another book are refused, on insert and on update', async () => {
    const here = await make('book_outline_items', { item_type: 'chapter', title: 'here' });
    const there = await make('book_outline_items', { item_type: 'chapter', title: 'there' }, otherBook.id);
    const theirCharacter = await make('book_characters', { name: 'theirs' }, otherBook.id);
    const theirArgument = await make('book_arguments', { title: 'theirs' }, otherBook.id);
    const theirLocation = await make('book_locations', { name: 'theirs' }, otherBook.id);
    const book_id = world.book.id;
    const inserts = [
      ['book_outline_items', { book_id, item_type: 'scene', title: 'x', parent_id: there.id }],
      ['book_outline_items', { book_id, item_type: 'scene', title: 'x', pov_character_id: theirCharacter.id }],
      ['book_scene_characters', { outline_item_id: here.id, character_id: theirCharacter.id }],
      ['book_claims', { book_id, argument_id: theirArgument.id, statement: 'x' }],
      ['book_factions', { book_id, name: 'x', base_location_id: theirLocation.id }],
      ['book_promises', { book_id, description: 'x', payoff_outline_id: there.id }],
      ['book_research_sources', { book_id, title: 'x', outline_item_ids: [here.id, there.id] }],
      ['book_topics', { book_id, name: 'x', outline_item_ids: [crypto.randomUUID()] }],
      ['timeline_events', { book_id, title: 'x', outline_item_id: there.id }],
    ];
    for (const [table, row] of inserts) assertRefused(await as('co_author').from(table).insert(row), `inserting into ${table}`);

    const updates = [
      ['book_outline_items', here.id, { parent_id: there.id }],
      ['book_outline_items', here.id, { location_id: theirLocation.id }],
      ['book_notes', (await make('book_notes', { title: 'n' })).id, { outline_item_id: there.id }],
      ['book_research_sources', (await make('book_research_sources', { title: 's' })).id, { outline_item_ids: [there.id] }],
    ];
    for (const [table, id, change] of updates) {
      assertRefused(await as('owner').from(table).update(change).eq('id', id).select(), `updating ${table}`);
    }
  });

  test('a timeline event names only its book\'s series, whose owner also reads it', async () => {
    const theirSeries = must(await as('stranger').from('series').insert({ name: 'Theirs' }).select('id').single());
    assertRefused(await as('owner').from('timeline_events').insert({ book_id: world.book.id, title: 'x', series_id: theirSeries.id }), 'naming a foreign series');
    const event = await make('timeline_events', { title: 'Day one' });
    assert.deepEqual(must(await as('stranger').from('timeline_events').select('id').eq('id', event.id)), []);
    // An event written before its book left the series.
    server.sql(`UPDATE timeline_events SET series_id = '${theirSeries.id}' WHERE id = '${event.id}'`);
    assert.equal(must(await as('stranger').from('timeline_events').select('id').eq('id', event.id)).length, 1);
    assert.deepEqual(must(await as('editor').from('timeline_events').select('id').eq('id', event.id)), []);
  });

  test('research sources keep web addresses only', async () => {
    for (const url of ['javascript:alert(1)', 'data:text/html,x', 'ftp://example.org/f']) {
      const refused = await as('owner').from('book_research_sources').insert({ book_id: world.book.id, title: 's', url });
      assert.equal(refused.error?.code, '23514', url);
    }
    const source = await make('book_research_sources', { title: 's', url: 'HTTPS://example.org/paper' });
    const changed = await as('owner').from('book_research_sources').update({ url: 'javascript:void(0)' }).eq('id', source.id);
    assert.equal(changed.error?.code, '23514');
  });

  test('an outline item keeps its type and its book', async () => {
    const item = await make('book_outline_items', { item_type: 'scene', title: 'typed' });
    assertRefused(await as('owner').from('book_outline_items').update({ item_type: 'chapter' }).eq('id', item.id).select(), 'retyping');
    assertRefused(await as('owner').from('book_outline_items').update({ book_id: otherBook.id }).eq('id', item.id).select(), 'moving to another book');
    must(await as('owner').from('book_outline_items').update({ item_type: 'scene', title: 'same type' }).eq('id', item.id).select());
  });
});

describe('deletes in the plan', () => {
  test('deleting an outline item removes its descendants and clears everything that pointed at them', async () => {
    const top = await make('book_outline_items', { item_type: 'part', title: 'doomed' });
    const middle = await make('book_outline_items', { item_type: 'chapter', title: 'doomed child', parent_id: top.id });
    const bottom = await make('book_outline_items', { item_type: 'scene', title: 'doomed grandchild', parent_id: middle.id });
    const kept = await make('book_outline_items', { item_type: 'chapter', title: 'kept' });
    const character = await make('book_characters', { name: 'cast' });
    const arc = await make('book_plot_arcs', { name: 'arc' });

    const cast = await make('book_scene_characters', { outline_item_id: bottom.id, character_id: character.id });
    const pointers = [
      ['book_arc_beats', await make('book_arc_beats', { arc_id: arc.id, title: 'b', outline_item_id: middle.id }), ['outline_item_id']],
      ['book_promises', await make('book_promises', { description: 'p', introduced_outline_id: bottom.id, payoff_outline_id: top.id }), ['introduced_outline_id', 'payoff_outline_id']],
      ['book_notes', await make('book_notes', { title: 'n', outline_item_id: middle.id }), ['outline_item_id']],
      ['book_key_concepts', await make('book_key_concepts', { term: 't', outline_item_id: bottom.id }), ['outline_item_id']],
      ['timeline_events', await make('timeline_events', { title: 'e', outline_item_id: top.id }), ['outline_item_id']],
    ];
    const source = await make('book_research_sources', { title: 's', outline_item_ids: [bottom.id, kept.id, top.id] });
    const topic = await make('book_topics', { name: 't', outline_item_ids: [middle.id] });

    const removed = must(await as('co_author').from('book_outline_items').delete().eq('id', top.id).select('id'));
    assert.deepEqual(removed.map((row) => row.id), [top.id]);

    const left = must(await as('owner').from('book_outline_items').select('id').in('id', [top.id, middle.id, bottom.id, kept.id]));
    assert.deepEqual(left.map((row) => row.id), [kept.id]);
    assert.deepEqual(must(await as('owner').from('book_scene_characters').select('id').eq('id', cast.id)), []);
    for (const [table, row, columns] of pointers) {
      const after = must(await as('owner').from(table).select(columns.join(',')).eq('id', row.id).single());
      for (const column of columns) assert.equal(after[column], null, `${table}.${column}`);
    }
    assert.deepEqual(must(await as('owner').from('book_research_sources').select('outline_item_ids').eq('id', source.id).single()).outline_item_ids, [kept.id]);
    assert.deepEqual(must(await as('owner').from('book_topics').select('outline_item_ids').eq('id', topic.id).single()).outline_item_ids, []);
  });

  test('deleting a character or a location clears the scenes and records that named them', async () => {
    const character = await make('book_characters', { name: 'leaving' });
    const location = await make('book_locations', { name: 'razed' });
    const scene = await make('book_outline_items', { item_type: 'scene', title: 'met', pov_character_id: character.id, location_id: location.id });
    const cast = await make('book_scene_characters', { outline_item_id: scene.id, character_id: character.id });
    const faction = await make('book_factions', { name: 'f', base_location_id: location.id });
    const event = await make('timeline_events', { title: 'e', location_id: location.id });
    must(await as('co_author').from('book_characters').delete().eq('id', character.id));
    must(await as('co_author').from('book_locations').delete().eq('id', location.id));
    assert.deepEqual(must(await as('owner').from('book_outline_items').select('pov_character_id,location_id').eq('id', scene.id).single()), { pov_character_id: null, location_id: null });
    assert.deepEqual(must(await as('owner').from('book_scene_characters').select('id').eq('id', cast.id)), []);
    assert.equal(must(await as('owner').from('book_factions').select('base_location_id').eq('id', faction.id).single()).base_location_id, null);
    assert.equal(must(await as('owner').from('timeline_events').select('location_id').eq('id', event.id).single()).location_id, null);
  });

  test('a delete naming an item and its own descendant removes both at once', async () => {
    const parent = await make('book_outline_items', { item_type: 'chapter', title: 'parent' });
    const child = await make('book_outline_items', { item_type: 'scene', title: 'child', parent_id: parent.id });
    const source = await make('book_research_sources', { title: 's', outline_item_ids: [child.id] });
    must(await as('owner').from('book_outline_items').delete().in('id', [child.id, parent.id]));
    assert.deepEqual(must(await as('owner').from('book_outline_items').select('id').in('id', [parent.id, child.id])), []);
    assert.deepEqual(must(await as('owner').from('book_research_sources').select('outline_item_ids').eq('id', source.id).single()).outline_item_ids, []);
  });
});

describe('search', () => {
  // A user's term as a pattern that matches it literally anywhere in a column, inside an
  // or=(…) list: like-pattern escapes first, then the list's double quotes.
  const contains = (column, term) => {
    const pattern = `*${term.replace(/[\\%_*]/g, (c) => `\\${c}`)}*`;
    return `${column}.ilike."${pattern.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
  };

  test('terms with %, _, *, commas, parentheses and quotes match only literally', async () => {
    const book = must(await as('owner').from('books').insert({ title: 'Searched' }).select('id').single());
    const names = ['Anna_Lee', 'AnnaXLee', '50% Off', '500 Off', 'Star*', 'Starling', 'Smith, (Jr)', 'Smith Jr', 'The "Ace"', 'Back\\slash'];
    must(await as('owner').from('book_characters').insert(names.map((name) => ({ book_id: book.id, name }))));
    const cases = [
      ['_', ['Anna_Lee']],
      ['0%', ['50% Off']],
      ['r*', ['Star*']],
      [', (', ['Smith, (Jr)']],
      ['"ace"', ['The "Ace"']],
      ['k\\s', ['Back\\slash']],
      ['anna', ['AnnaXLee', 'Anna_Lee']],
    ];
    for (const [term, expected] of cases) {
      const found = must(
        await as('owner').from('book_characters').select('name').eq('book_id', book.id).or(`${contains('name', term)},${contains('occupation', term)}`).order('name'),
      );
      assert.deepEqual(found.map((row) => row.name), expected, term);
    }
  });
});

describe('planner counts', () => {
  const MEMBERS = [
    'arcs', 'arguments', 'caseStudies', 'chapters', 'characters', 'claims', 'concepts', 'factions', 'locations',
    'milestones', 'notes', 'outline', 'promises', 'research', 'systems', 'thesis', 'timeline', 'topics',
  ];

  test('answer every member to planners and refuse everyone else', async () => {
    const book = must(await as('owner').from('books').insert({ title: 'Counted', book_type: 'non-fiction' }).select('id').single());
    const chapter = await make('book_outline_items', { item_type: 'chapter', title: 'root chapter' }, book.id);
    await make('book_outline_items', { item_type: 'section', title: 'below', parent_id: chapter.id }, book.id);
    await make('book_outline_items', { item_type: 'chapter', title: 'nested chapter', parent_id: chapter.id }, book.id);
    const argument = await make('book_arguments', { title: 'a' }, book.id);
    await make('book_claims', { argument_id: argument.id, statement: 'c1' }, book.id);
    await make('book_claims', { argument_id: argument.id, statement: 'c2' }, book.id);
    await make('book_thesis', { primary_thesis: 't' }, book.id);
    await make('timeline_events', { title: 'in the series', scope: 'series' }, book.id);
    await make('book_milestones', { title: 'm' }, book.id);

    const counts = must(await as('owner').rpc('get_planner_counts', { _book_id: book.id }));
    assert.deepEqual(Object.keys(counts).sort(), MEMBERS);
    const expected = { outline: 3, chapters: 1, arguments: 1, claims: 2, thesis: 1, timeline: 0, milestones: 1 };
    for (const member of MEMBERS) assert.equal(counts[member], expected[member] ?? 0, member);

    const batch = must(await as('owner').rpc('get_planner_counts_batch', { _book_ids: [book.id] }));
    assert.equal(batch[book.id].outline, 3);

    assert.equal(must(await as('co_author').rpc('get_planner_counts', { _book_id: world.book.id })).outline >= 0, true);
    for (const role of ['editor', 'viewer', 'stranger', 'anon']) {
      const refused = await as(role).rpc('get_planner_counts', { _book_id: world.book.id });
      assertRefused(refused, `${role} counting`);
    }
  });
});

describe('plan exports', () => {
  function exportPlan(name, role, format, bookId = world.book.id) {
    return fetch(`${server.url}/functions/v1/${name}`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${world.users[role].token}`, 'Content-Type': 'application/json' },
      body: JSON.stringify({ bookId, format }),
    });
  }


  let book;
  before(async () => {
    book = must(await as('owner').from('books').insert({ title: 'Exported' }).select('id').single());
    const hero = await make('book_characters', { name: 'Marigold Vance' }, book.id);
    const part = await make('book_outline_items', { item_type: 'part', title: 'The Crossing', order_index: 0 }, book.id);
    const chapter = await make('book_outline_items', { item_type: 'chapter', title: 'Harbour Lights', parent_id: part.id }, book.id);
    await make('book_outline_items', { item_type: 'scene', title: 'Fog Bank', parent_id: chapter.id, pov_character_id: hero.id, scene_goal: 'Reach the pier' }, book.id);
    // A cycle left by an older server still shows both members.
    const a = await make('book_outline_items', { item_type: 'chapter', title: 'Looped North' }, book.id);
    const b = await make('book_outline_items', { item_type: 'chapter', title: 'Looped South', parent_id: a.id }, book.id);
    server.sql(`UPDATE book_outline_items SET parent_id = '${b.id}' WHERE id = '${a.id}'`);
    await make('book_notes', { title: 'Remember the tide tables' }, book.id);
    for (const role of ['co_author', 'editor', 'viewer']) {
      server.sql(`INSERT INTO book_collaborators (id, book_id, user_id, role, created_at) VALUES ('${crypto.randomUUID()}', '${book.id}', '${world.users[role].id}', '${role}', '${new Date().toISOString()}')`);
    }
  });

  for (const format of ['docx', 'pdf']) {
    test(`export-outline and export-planner-data as ${format} hold the plan's titles`, async () => {
      const outline = await exportPlan('export-outline', 'co_author', format, book.id);
      assert.equal(outline.status, 200);
      const answer = await outline.json();
      assert.equal(answer.filename, `outline.${format}`);
      const text = documentText(Buffer.from(answer.content, 'base64'), format).replace(/\s+/g, ' ');
      for (const title of ['The Crossing', 'Harbour Lights', 'Fog Bank', 'Marigold Vance', 'Reach the pier', 'Looped North', 'Looped South']) {
        assert.ok(text.includes(title), `${title} in the ${format} outline`);
      }

      const everything = await exportPlan('export-planner-data', 'owner', format, book.id);
      assert.equal(everything.status, 200);
      const data = await everything.json();
      assert.equal(data.filename, `planner-export.${format}`);
      const all = documentText(Buffer.from(data.content, 'base64'), format).replace(/\s+/g, ' ');
      for (const title of ['Fog Bank', 'Marigold Vance', 'Remember the tide tables']) assert.ok(all.includes(title), `${title} in the ${format} plan`);
    });
  }

  test('a non-fiction plan exports its thesis, arguments with claims, chapter plans and sources', async () => {
    const essay = must(await as('owner').from('books').insert({ title: 'Essay', book_type: 'non-fiction' }).select('id').single());
    await make('book_thesis', { primary_thesis: 'Tides shape harbours' }, essay.id);
    const argument = await make('book_arguments', { title: 'Sediment moves', sort_order: 1 }, essay.id);
    await make('book_claims', { argument_id: argument.id, statement: 'Silt settles at slack water', supports_thesis: false }, essay.id);
    const chapter = await make('book_outline_items', { item_type: 'chapter', title: 'On Estuaries', chapter_purpose: 'Set the scene' }, essay.id);
    await make('book_outline_items', { item_type: 'section', title: 'Mudflats', parent_id: chapter.id }, essay.id);
    await make('book_research_sources', { title: 'Coastal Morphology', tags: ['geology', 'coast'], outline_item_ids: [chapter.id] }, essay.id);
    await make('book_key_concepts', { term: 'Slack water', related_concepts: ['tide'] }, essay.id);
    await make('book_milestones', { title: 'First draft', target_date: '2027-03-01' }, essay.id);
    for (const format of ['docx', 'pdf']) {
      const response = await exportPlan('export-planner-data', 'owner', format, essay.id);
      assert.equal(response.status, 200, format);
      const text = documentText(Buffer.from((await response.json()).content, 'base64'), format).replace(/\s+/g, ' ');
      for (const expected of ['Tides shape harbours', 'Sediment moves', 'Silt settles at slack water', 'Challenges the thesis', 'On Estuaries', 'Set the scene', 'Mudflats', 'Coastal Morphology', 'geology, coast', 'Slack water', '2027-03-01']) {
        assert.ok(text.includes(expected), `${expected} in the ${format} plan`);
      }
    }
  });

  test('editors and viewers are refused, strangers find no book', async () => {
    for (const name of ['export-outline', 'export-planner-data']) {
      for (const [role, status] of [['editor', 403], ['viewer', 403], ['stranger', 404]]) {
        const response = await exportPlan(name, role, 'docx', book.id);
        assert.equal(response.status, status, `${name} as ${role}`);
        const body = await response.json();
        assert.equal(typeof body.error, 'string');
        assert.equal(body.content, undefined);
      }
    }
  });
});

describe('saved filters', () => {
  test('are their user\'s own, and one saved for a book needs the planner of that book', async () => {
    const book_id = world.book.id;
    const mine = must(await as('co_author').from('planner_filter_presets').insert({ book_id, section: 'characters', name: '  Leads ', filters: { role: 'Protagonist' } }).select().single());
    assert.equal(mine.name, 'Leads');
    assert.equal(mine.user_id, world.users.co_author.id);
    must(await as('editor').from('planner_filter_presets').insert({ book_id: null, section: 'arcs', name: 'Everywhere' }));

    assertRefused(await as('editor').from('planner_filter_presets').insert({ book_id, section: 'arcs', name: 'x' }), 'an editor saving for the book');
    assertRefused(await as('stranger').from('planner_filter_presets').insert({ book_id, section: 'world', name: 'x' }), 'a stranger saving for the book');
    assertRefused(await as('owner').from('planner_filter_presets').insert({ user_id: world.users.co_author.id, section: 'world', name: 'x' }), 'saving for someone else');
    for (const role of ['owner', 'editor', 'viewer', 'stranger', 'anon']) {
      assert.deepEqual(must(await as(role).from('planner_filter_presets').select('id').eq('id', mine.id)), [], role);
    }
    const blank = await as('co_author').from('planner_filter_presets').insert({ book_id, section: 'world', name: '   ' });
    assert.equal(blank.error?.code, '23514');
    must(await as('co_author').from('planner_filter_presets').delete().eq('id', mine.id));
  });
});
