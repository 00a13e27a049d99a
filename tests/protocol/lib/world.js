// A small world for access tests: one book tree owned by `owner`, shared with a co-author, an
// editor and a viewer; plus a stranger and the anonymous role.
import { randomUUID } from 'node:crypto';
import { TestServer } from './server.js';

export const ROLES = ['owner', 'co_author', 'editor', 'viewer', 'stranger', 'anon'];

/** A server on a fresh database holding the world of makeBookWorld. */
export async function startBookWorld(options) {
  const server = await TestServer.start(options);
  return { server, world: await makeBookWorld(server) };
}

// The roles that plan a book: its owner and co-authors.
export const PLANNERS = new Set(['owner', 'co_author']);

/** startBookWorld's server and world, and a book of the owner's that no collaborator shares. */
export async function startPlannerWorld() {
  const { server, world } = await startBookWorld();
  const otherBook = must(await world.clients.owner.from('books').insert({ title: 'Elsewhere' }).select('id').single());
  return { server, world, otherBook };
}

export async function makeBookWorld(server) {
  const users = {};
  for (const role of ROLES.filter((r) => r !== 'anon')) users[role] = server.createUser(`${role}-${randomUUID()}@example.test`);
  const clients = Object.fromEntries(ROLES.map((role) => [role, server.client(users[role] ?? null)]));

  const owner = clients.owner;
  const book = must(await owner.from('books').insert({ title: 'The Long Road' }).select().single());
  const part = must(await owner.from('parts').insert({ book_id: book.id, title: 'Part One' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, part_id: part.id, title: 'Chapter 1' }).select().single(),
  );
  const section = must(
    await owner
      .from('sections')
      .insert({ chapter_id: chapter.id, title: 'Opening', content: { html: '<p>It began.</p>' }, word_count: 2 })
      .select()
      .single(),
  );
  const now = new Date().toISOString().replace('Z', '+00:00');
  for (const role of ['co_author', 'editor', 'viewer']) {
    server.sql(
      `INSERT INTO book_collaborators (id, book_id, user_id, role, created_at) VALUES ('${randomUUID()}', '${book.id}', '${users[role].id}', '${role}', '${now}')`,
    );
  }
  return { users, clients, book, part, chapter, section };
}

// Unwraps a supabase-js result, failing with the server's error when there is one.
export function must({ data, error }) {
  if (error) throw new Error(`unexpected error: ${JSON.stringify(error)}`);
  return data;
}
