// Saves that the server acknowledged survive its crash: four clients save in a loop, the server
// is killed with SIGKILL in the middle of it and started again on the same data, and every save
// a client was told succeeded is there (new rows and the latest of each row's updates).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as pause } from 'node:timers/promises';
import { startBookWorld, must } from './lib/world.js';

const CLIENTS = 4;

let server;
let world;
before(async () => {
  ({ server, world } = await startBookWorld());
});
after(() => server?.stop());

test('every acknowledged save is present after a SIGKILL and a restart', async () => {
  const owner = world.clients.owner;
  const sections = [];
  for (let i = 0; i < CLIENTS; i++) {
    sections.push(must(await owner.from('sections').insert({ chapter_id: world.chapter.id, title: `mine-${i}` }).select('id').single()).id);
  }
  // Each client saves one thing at a time, as the editor does, until the server is gone.
  const acknowledged = Array.from({ length: CLIENTS }, () => ({ inserted: [], updated: 0 }));
  let crashed = false;
  const savers = acknowledged.map(async (mine, i) => {
    const client = server.client(world.users.owner);
    for (let n = 1; !crashed; n++) {
      try {
        const title = `saved-${i}-${n}`;
        const inserted = await client.from('sections').insert({ chapter_id: world.chapter.id, title });
        if (inserted.error) break;
        mine.inserted.push(title);
        const updated = await client.from('sections').update({ word_count: n }).eq('id', sections[i]);
        if (updated.error) break;
        mine.updated = n;
      } catch {
        break;
      }
    }
  });
  await pause(1500);
  await server.restart(async () => {
    crashed = true;
    await Promise.all(savers);
  });

  const total = acknowledged.reduce((sum, mine) => sum + mine.inserted.length, 0);
  assert.ok(total > CLIENTS, `only ${total} saves were acknowledged before the crash`);
  const reader = server.client(world.users.owner);
  const titles = new Set(
    must(await reader.from('sections').select('title').eq('chapter_id', world.chapter.id)).map((row) => row.title),
  );
  const counts = must(await reader.from('sections').select('id, word_count').in('id', sections));
  for (const [i, mine] of acknowledged.entries()) {
    for (const title of mine.inserted) assert.ok(titles.has(title), `${title} was acknowledged but is gone`);
    const stored = counts.find((row) => row.id === sections[i]).word_count;
    assert.ok(stored >= mine.updated, `client ${i}: ${stored} stored, ${mine.updated} acknowledged`);
  }
});
