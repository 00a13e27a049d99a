// Who sees and changes what: for every table, each of the owner, a co-author, an editor, a viewer,
// a stranger and the anonymous role tries to read, insert, update and delete, and gets exactly
// what the table's rule allows. Refused writes answer 42501 (401 anonymous, 403 signed in);
// rows a caller cannot read are simply not matched.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { startBookWorld, must, ROLES } from './lib/world.js';

let server;
let world;

before(async () => ({ server, world } = await startBookWorld()));
after(() => server?.stop());

const as = (role) => world.clients[role];
const now = () => new Date().toISOString().replace('Z', '+00:00');

// Expected outcome per role, in ROLES order: owner, co_author, editor, viewer, stranger, anon.
const expand = (list) => Object.fromEntries(ROLES.map((role, i) => [role, list[i]]));

async function expectRead(role, table, id, expected) {
  const { data, error } = await as(role).from(table).select('id').eq('id', id);
  assert.equal(error, null, `${role} reading ${table}: ${JSON.stringify(error)}`);
  assert.equal(data.length === 1 ? 'visible' : 'hidden', expected, `${role} reading ${table}`);
}

// `ok` (the write happened), `denied` (42501 with the right status), `none` (no row matched).
function expectWrite(role, what, result, expected) {
  if (expected === 'denied') {
    assert.equal(result.error?.code, '42501', `${role} ${what}: ${JSON.stringify(result.error)}`);
    assert.equal(result.status, role === 'anon' ? 401 : 403, `${role} ${what}`);
    return;
  }
  assert.equal(result.error, null, `${role} ${what}: ${JSON.stringify(result.error)}`);
  const rows = result.data ?? [];
  assert.equal(rows.length > 0 ? 'ok' : 'none', expected, `${role} ${what}`);
}

// The shared matrix: per table, what each role (in ROLES order) may do to a row.
const matrix = JSON.parse(readFileSync(new URL('../access_matrix.json', import.meta.url), 'utf8'));
assert.deepEqual(matrix.roles, ROLES);
const bookTables = Object.fromEntries(Object.entries(matrix.tables).filter(([, rules]) => rules.row));

// The matrix's row with its placeholders filled in for `role` (the owner when none).
function rowFor(rules, role = 'owner') {
  const fill = {
    $book: world.book.id,
    $chapter: world.chapter.id,
    $section: world.section.id,
    $me: world.users[role]?.id ?? null,
  };
  return Object.fromEntries(Object.entries(rules.row).map(([column, value]) => [column, value in fill ? fill[value] : value]));
}

describe('book tables', () => {
  for (const [table, rules] of Object.entries(bookTables)) {
    describe(table, () => {
      for (const role of ROLES) {
        test(`${role}: read ${expand(rules.read)[role]}, insert ${expand(rules.insert)[role]}, update ${expand(rules.update)[role]}, delete ${expand(rules.delete)[role]}`, async () => {
          const target = must(await as('owner').from(table).insert(rowFor(rules)).select('id').single());
          await expectRead(role, table, target.id, expand(rules.read)[role]);

          const inserted = await as(role).from(table).insert(rowFor(rules, role)).select('id');
          expectWrite(role, `inserting into ${table}`, inserted, expand(rules.insert)[role]);

          const updated = await as(role).from(table).update(rules.change).eq('id', target.id).select('id');
          expectWrite(role, `updating ${table}`, updated, expand(rules.update)[role]);

          const removed = await as(role).from(table).delete().eq('id', target.id).select('id');
          expectWrite(role, `deleting from ${table}`, removed, expand(rules.delete)[role]);
          const left = must(await as('owner').from(table).select('id').eq('id', target.id));
          assert.equal(left.length, expand(rules.delete)[role] === 'ok' ? 0 : 1, `${table} row after ${role}'s delete`);
        });
      }
    });
  }
});

describe('books', () => {
  const read = expand(['visible', 'visible', 'visible', 'visible', 'hidden', 'hidden']);
  const describeChange = expand(['ok', 'ok', 'denied', 'denied', 'none', 'none']);
  const remove = expand(['ok', 'denied', 'denied', 'denied', 'none', 'none']);
  for (const role of ROLES) {
    test(`${role}: read ${read[role]}, change description ${describeChange[role]}, delete ${remove[role]}`, async () => {
      await expectRead(role, 'books', world.book.id, read[role]);
      const updated = await as(role).from('books').update({ description: `by ${role}` }).eq('id', world.book.id).select('id');
      expectWrite(role, 'updating books', updated, describeChange[role]);
      const doomed = must(await as('owner').from('books').insert({ title: 'Doomed' }).select('id').single());
      for (const member of ['co_author', 'editor', 'viewer']) {
        server.sql(`INSERT INTO book_collaborators (id, book_id, user_id, role, created_at) VALUES ('${randomUUID()}', '${doomed.id}', '${world.users[member].id}', '${member}', '${now()}')`);
      }
      const removed = await as(role).from('books').delete().eq('id', doomed.id).select('id');
      expectWrite(role, 'deleting books', removed, remove[role]);
    });
  }

  test('a co-author may not rename the book, but may send the stored title unchanged', async () => {
    const renamed = await as('co_author').from('books').update({ title: 'Mine now' }).eq('id', world.book.id);
    assert.equal(renamed.error?.code, '42501');
    assert.match(renamed.error.message, /title/);
    const same = await as('co_author').from('books').update({ title: 'The Long Road', genre: 'Fantasy' }).eq('id', world.book.id);
    assert.equal(same.error, null);
  });

  test('anyone signed in creates books only for themselves; the anonymous role creates none', async () => {
    const mine = must(await as('stranger').from('books').insert({ title: 'Mine' }).select('user_id').single());
    assert.equal(mine.user_id, world.users.stranger.id);
    const forged = await as('stranger').from('books').insert({ title: 'Forged', user_id: world.users.owner.id });
    expectWrite('stranger', 'forging an owner', forged, 'denied');
    expectWrite('anon', 'inserting a book', await as('anon').from('books').insert({ title: 'x' }), 'denied');
  });

  test('deleting a book removes its whole tree in one go', async () => {
    const book = must(await as('owner').from('books').insert({ title: 'Gone' }).select('id').single());
    const chapter = must(await as('owner').from('chapters').insert({ book_id: book.id, title: 'c' }).select('id').single());
    const section = must(await as('owner').from('sections').insert({ chapter_id: chapter.id, title: 's' }).select('id').single());
    must(await as('owner').from('books').delete().eq('id', book.id));
    assert.equal(server.sql(`SELECT count(*) FROM sections WHERE id = '${section.id}'`).trim(), '0');
  });
});

describe('collaboration', () => {
  test('collaborator rows are read by the book\'s members and changed by the owner only', async () => {
    for (const role of ['owner', 'co_author', 'editor', 'viewer']) {
      const rows = must(await as(role).from('book_collaborators').select('role').eq('book_id', world.book.id));
      assert.equal(rows.length, 3, role);
    }
    assert.deepEqual(must(await as('stranger').from('book_collaborators').select('id')), []);
    const editorRow = { book_id: world.book.id, user_id: world.users.editor.id };
    expectWrite('co_author', 'promoting', await as('co_author').from('book_collaborators').update({ role: 'co_author' }).match(editorRow).select(), 'denied');
    expectWrite('owner', 'changing a role', await as('owner').from('book_collaborators').update({ role: 'viewer' }).match(editorRow).select(), 'ok');
    must(await as('owner').from('book_collaborators').update({ role: 'editor' }).match(editorRow));
    const asOwner = await as('owner').from('book_collaborators').update({ role: 'owner' }).match(editorRow);
    assert.ok(asOwner.error, 'role owner is refused');
  });

  test('nobody grants access from the client; an invitee joins only with the invited role', async () => {
    const joiner = server.createUser();
    const client = server.client(joiner);
    const row = { book_id: world.book.id, user_id: joiner.id, role: 'editor' };
    expectWrite('owner', 'granting access', await as('owner').from('book_collaborators').insert(row), 'denied');
    expectWrite('stranger', 'joining uninvited', await client.from('book_collaborators').insert(row), 'denied');

    const expires = new Date(Date.now() + 86400000).toISOString().replace('Z', '+00:00');
    server.sql(`INSERT INTO book_invitations (id, book_id, email, role, status, expires_at, created_at) VALUES ('${randomUUID()}', '${world.book.id}', '${joiner.email}', 'editor', 'pending', '${expires}', '${now()}')`);
    const invitations = must(await client.from('book_invitations').select('role, status'));
    assert.deepEqual(invitations, [{ role: 'editor', status: 'pending' }]);
    assert.deepEqual(must(await as('co_author').from('book_invitations').select('id').eq('email', joiner.email)), []);

    expectWrite('stranger', 'joining with another role', await client.from('book_collaborators').insert({ ...row, role: 'co_author' }), 'denied');
    expectWrite('stranger', 'joining as invited', await client.from('book_collaborators').insert(row).select(), 'ok');
    expectWrite('stranger', 'accepting', await client.from('book_invitations').update({ status: 'accepted' }).eq('book_id', world.book.id).select(), 'ok');
    expectWrite('owner', 'creating invitations', await as('owner').from('book_invitations').insert({ book_id: world.book.id, email: 'x@example.test', role: 'viewer' }), 'denied');
  });

  test('reader feedback is private to the owner and its writer', async () => {
    const feedback = must(
      await as('viewer')
        .from('comments')
        .insert({ section_id: world.section.id, book_id: world.book.id, user_id: world.users.viewer.id, content: 'Loved it', comment_type: 'viewer_feedback' })
        .select('id')
        .single(),
    );
    await expectRead('owner', 'comments', feedback.id, 'visible');
    await expectRead('viewer', 'comments', feedback.id, 'visible');
    await expectRead('editor', 'comments', feedback.id, 'hidden');
    await expectRead('co_author', 'comments', feedback.id, 'hidden');
  });

  test('writing sessions are read by those who write the book and written by the service only', async () => {
    must(await as('editor').from('sections').update({ word_count: 50 }).eq('id', world.section.id));
    const sessions = must(await as('owner').from('writing_sessions').select('user_id, words_written').eq('book_id', world.book.id));
    assert.ok(sessions.some((s) => s.user_id === world.users.editor.id && s.words_written > 0), JSON.stringify(sessions));
    assert.deepEqual(must(await as('viewer').from('writing_sessions').select('id')), []);
    const forged = await as('owner').from('writing_sessions').insert({ user_id: world.users.owner.id, book_id: world.book.id, started_at: now(), last_activity_at: now() });
    expectWrite('owner', 'recording a session', forged, 'denied');
  });
});

describe('personal tables', () => {
  test('profiles: the owner reads everything, other signed-in users a projection, the anonymous role nothing', async () => {
    const own = must(await as('owner').from('profiles').select('id, email').eq('id', world.users.owner.id).single());
    assert.equal(own.email, world.users.owner.email);
    const seen = must(await as('stranger').from('profiles').select('id, email, pen_name').eq('id', world.users.owner.id).single());
    assert.equal(seen.email, null);
    const probed = must(await as('stranger').from('profiles').select('id').eq('email', world.users.owner.email));
    assert.deepEqual(probed, [], 'hidden columns cannot be probed with filters');
    assert.deepEqual(must(await as('anon').from('profiles').select('id')), []);
    expectWrite('stranger', 'editing another profile', await as('stranger').from('profiles').update({ pen_name: 'x' }).eq('id', world.users.owner.id).select(), 'denied');
    expectWrite('owner', 'editing the own profile', await as('owner').from('profiles').update({ pen_name: 'Quill' }).eq('id', world.users.owner.id).select(), 'ok');
    expectWrite('owner', 'creating a profile', await as('owner').from('profiles').insert({ id: randomUUID(), email: 'x@example.test' }), 'denied');
  });

  test('a profile keeps the service-maintained e-mail and avatar, and handles are unique', async () => {
    const saved = must(
      await as('owner')
        .from('profiles')
        .update({ email: 'forged@example.test', metadata: { handle: 'Quill_Master!', avatar_url: 'https://img.example/a.png' } })
        .eq('id', world.users.owner.id)
        .select('email, avatar_url, metadata')
        .single(),
    );
    assert.equal(saved.email, world.users.owner.email);
    assert.equal(saved.avatar_url, 'https://img.example/a.png');
    assert.equal(saved.metadata.handle, 'quill_master');
    const clash = await as('stranger').from('profiles').update({ metadata: { handle: 'QUILL_MASTER' } }).eq('id', world.users.stranger.id);
    assert.equal(clash.status, 409);
    assert.equal(clash.error.message, 'handle already taken');
  });

  const selfTables = {
    user_onboarding: { key: 'user_id', change: { onboarding_complete: true } },
    daily_word_counts: { key: 'user_id', make: (id) => ({ user_id: id, date: '2026-03-03', words_written: 1 }), change: { words_written: 2 } },
    user_platform_activity: { key: 'user_id', make: (id) => ({ user_id: id, platform: 'web', last_active_at: now() }), change: { app_version: '2' } },
  };
  for (const [table, rules] of Object.entries(selfTables)) {
    test(`${table}: each user reads and writes only their own rows`, async () => {
      if (rules.make) must(await as('owner').from(table).insert(rules.make(world.users.owner.id)));
      assert.equal(must(await as('owner').from(table).select('id')).length, 1);
      assert.deepEqual(must(await as('stranger').from(table).select('id').eq(rules.key, world.users.owner.id)), []);
      assert.deepEqual(must(await as('anon').from(table).select('id')), []);
      expectWrite('stranger', `updating another's ${table}`, await as('stranger').from(table).update(rules.change).eq(rules.key, world.users.owner.id).select(), 'none');
      expectWrite('owner', `updating own ${table}`, await as('owner').from(table).update(rules.change).eq(rules.key, world.users.owner.id).select(), 'ok');
      if (rules.make) expectWrite('stranger', `inserting for another into ${table}`, await as('stranger').from(table).insert(rules.make(world.users.owner.id)), 'denied');
    });
  }

  test('roles are read by their holder and granted by no client', async () => {
    server.sql(`INSERT INTO user_roles (id, user_id, role, created_at) VALUES ('${randomUUID()}', '${world.users.editor.id}', 'moderator', '${now()}')`);
    assert.deepEqual(must(await as('editor').from('user_roles').select('role')), [{ role: 'moderator' }]);
    assert.deepEqual(must(await as('owner').from('user_roles').select('role')), []);
    expectWrite('owner', 'granting admin', await as('owner').from('user_roles').insert({ user_id: world.users.owner.id, role: 'admin' }), 'denied');
  });

  test('e-mail flow switches are read by signed-in users and changed by no author', async () => {
    assert.deepEqual(must(await as('stranger').from('email_flow_settings').select('email_type, enabled')), [{ email_type: 'welcome', enabled: true }]);
    assert.deepEqual(must(await as('anon').from('email_flow_settings').select('email_type')), []);
    expectWrite('owner', 'switching the welcome mail off', await as('owner').from('email_flow_settings').update({ enabled: false }).eq('email_type', 'welcome').select(), 'denied');
  });

  test('challenges: active ones are read by signed-in users; joining computes the baseline', async () => {
    const id = randomUUID();
    server.sql(
      `INSERT INTO writing_challenges (id, name, challenge_type, start_date, end_date, word_goal, is_active, created_at) VALUES ('${id}', 'December', 'monthly', '2026-12-01', '2099-12-31', 50000, TRUE, '${now()}')`,
    );
    assert.equal(must(await as('stranger').from('writing_challenges').select('id')).length, 1);
    assert.deepEqual(must(await as('anon').from('writing_challenges').select('id')), []);
    expectWrite('owner', 'creating a challenge', await as('owner').from('writing_challenges').insert({ name: 'x', start_date: '2026-01-01', end_date: '2026-02-01', word_goal: 1 }), 'denied');
    const joined = must(
      await as('owner').from('user_challenge_participants').insert({ user_id: world.users.owner.id, challenge_id: id, baseline_word_count: 999999 }).select().single(),
    );
    const total = must(await as('owner').from('books').select('current_word_count').eq('user_id', world.users.owner.id)).reduce((a, b) => a + b.current_word_count, 0);
    assert.equal(joined.baseline_word_count, total);
    assert.deepEqual(must(await as('stranger').from('user_challenge_participants').select('id')), []);
    const again = await as('owner').from('user_challenge_participants').insert({ user_id: world.users.owner.id, challenge_id: id, baseline_word_count: 0 });
    assert.equal(again.error?.code, '23505');
  });

  test('desktop events are written by anyone for themselves and read by no client', async () => {
    const event = { event_type: 'app_launch', platform: 'linux', device_id: randomUUID(), metadata: { is_first_launch: false } };
    assert.equal((await as('anon').from('desktop_app_events').insert(event)).error, null);
    assert.equal((await as('owner').from('desktop_app_events').insert({ ...event, user_id: world.users.owner.id })).error, null);
    expectWrite('stranger', 'recording for someone else', await as('stranger').from('desktop_app_events').insert({ ...event, user_id: world.users.owner.id }), 'denied');
    expectWrite('anon', 'recording another event type', await as('anon').from('desktop_app_events').insert({ ...event, event_type: 'download_click' }), 'denied');
    assert.deepEqual(must(await as('owner').from('desktop_app_events').select('id')), []);
  });
});
