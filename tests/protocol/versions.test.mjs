// A section's versions: only those who may write a book read and add its versions, nobody
// changes or removes one once taken, and the service thins old automatic snapshots when a new
// one comes while keeping every snapshot an author saved, every text a newer save replaced and
// every outline-sync marker.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startBookWorld, must, ROLES } from './lib/world.js';

let server;
let world;

before(async () => {
  ({ server, world } = await startBookWorld());
});
after(() => server?.stop());

const as = (role) => world.clients[role];
const WRITERS = new Set(['owner', 'co_author', 'editor']);
const DAY = 24 * 60 * 60 * 1000;

function snapshot(sectionId, html, type = 'auto') {
  return { section_id: sectionId, content: { html }, word_count: 1, snapshot_type: type };
}

async function newSection(title) {
  return must(
    await as('owner')
      .from('sections')
      .insert({ chapter_id: world.chapter.id, title, content: { html: '<p>x</p>' } })
      .select('id')
      .single(),
  );
}

async function versionsOf(sectionId) {
  return must(
    await as('owner')
      .from('section_versions')
      .select('id,content,snapshot_type,version_type,created_by,notes')
      .eq('section_id', sectionId)
      .order('created_at', { ascending: false }),
  );
}

describe('who reads and adds versions', () => {
  test('writers of the book read and add, with themselves as the author; others neither', async () => {
    const section = await newSection('Access');
    for (const role of ROLES) {
      const inserted = await as(role)
        .from('section_versions')
        .insert({ ...snapshot(section.id, `<p>${role}</p>`, 'manual'), created_by: world.users.owner.id })
        .select('created_by');
      if (WRITERS.has(role)) {
        assert.equal(inserted.error, null, `${role} adds`);
        assert.equal(inserted.data[0].created_by, world.users[role].id, `${role} is the author`);
      } else {
        assert.ok(inserted.error, `${role} adds nothing`);
      }
      const read = await as(role).from('section_versions').select('id').eq('section_id', section.id);
      if (WRITERS.has(role)) assert.ok(read.data.length > 0, `${role} reads`);
      else assert.deepEqual(read.data ?? [], [], `${role} reads nothing`);
      // Not through the section either.
      const embedded = await as(role).from('sections').select('id,section_versions(id)').eq('id', section.id);
      const rows = embedded.data?.[0]?.section_versions ?? [];
      assert.equal(rows.length > 0, WRITERS.has(role), `${role} through the section`);
    }
    assert.deepEqual(
      (await versionsOf(section.id)).map((v) => v.content.html).sort(),
      ['<p>co_author</p>', '<p>editor</p>', '<p>owner</p>'],
    );
  });
});

describe('versions cannot be changed once taken', () => {
  test('no role changes or removes one, directly or by filter, and the rows stay as they were', async () => {
    const section = await newSection('Immutable');
    const version = must(
      await as('owner').from('section_versions').insert(snapshot(section.id, '<p>kept</p>', 'manual')).select().single(),
    );
    const before = await versionsOf(section.id);
    for (const role of ROLES) {
      const changes = [
        await as(role).from('section_versions').update({ content: { html: '<p>forged</p>' } }).eq('id', version.id),
        await as(role).from('section_versions').update({ notes: 'edited' }).eq('section_id', section.id),
        await as(role).from('section_versions').delete().eq('id', version.id),
        await as(role).from('section_versions').upsert({ id: version.id, ...snapshot(section.id, '<p>over</p>') }),
      ];
      for (const [index, result] of changes.entries()) {
        if (WRITERS.has(role)) assert.ok(result.error, `${role}, change ${index}: refused`);
      }
    }
    assert.deepEqual(await versionsOf(section.id), before);
  });
});

describe('retention', () => {
  const at = (millis) => new Date(millis).toISOString().replace('Z', '+00:00');
  const seed = (sectionId, label, type, versionType, created) => {
    const content = versionType === 'sync' ? 'NULL' : `'${JSON.stringify({ html: `<p>${label}</p>` })}'`;
    server.sql(
      `INSERT INTO section_versions (id, section_id, content, word_count, snapshot_type, version_type, created_by, notes, created_at) ` +
        `VALUES ('${randomUUID()}', '${sectionId}', ${content}, 1, ${type ? `'${type}'` : 'NULL'}, ` +
        `${versionType ? `'${versionType}'` : 'NULL'}, NULL, '${label}', '${at(created)}')`,
    );
  };
  const labels = async (sectionId) => (await versionsOf(sectionId)).map((v) => v.notes ?? v.content.html).sort();

  test('a new automatic snapshot thins the old automatic ones and nothing else', async () => {
    const section = await newSection('Retention');
    const other = await newSection('Untouched');
    // Noon of a day three days back, and of a day forty days back: two snapshots on each.
    const noon = Math.floor(Date.now() / DAY) * DAY - 3 * DAY + DAY / 2;
    const old = noon - 37 * DAY;
    seed(section.id, 'recent hour', 'auto', null, Date.now() - 60 * 60 * 1000);
    seed(section.id, 'recent two hours', 'auto', null, Date.now() - 2 * 60 * 60 * 1000);
    seed(section.id, 'day newer', 'auto', null, noon + 60_000);
    seed(section.id, 'day older', 'auto', null, noon);
    seed(section.id, 'week newer', 'auto', null, old + 60_000);
    seed(section.id, 'week older', 'auto', null, old);
    seed(section.id, 'manual older', 'manual', null, noon - 60_000);
    seed(section.id, 'manual week', 'manual', null, old - 60_000);
    seed(section.id, 'replaced older', 'auto', 'replaced', noon - 120_000);
    seed(section.id, 'sync marker', null, 'sync', noon - 180_000);
    seed(other.id, 'other newer', 'auto', null, noon + 60_000);
    seed(other.id, 'other older', 'auto', null, noon);

    // A manual snapshot, and an automatic one refused to a reader, change nothing.
    must(await as('owner').from('section_versions').insert(snapshot(section.id, 'saved now', 'manual')));
    assert.ok((await as('viewer').from('section_versions').insert(snapshot(section.id, 'x'))).error);
    assert.equal((await labels(section.id)).length, 11);

    must(await as('editor').from('section_versions').insert(snapshot(section.id, 'written now')));
    assert.deepEqual(await labels(section.id), [
      'day newer',
      'manual older',
      'manual week',
      'recent hour',
      'recent two hours',
      'replaced older',
      'saved now',
      'sync marker',
      'week newer',
      'written now',
    ]);
    assert.deepEqual(await labels(other.id), ['other newer', 'other older']);
  });
});
