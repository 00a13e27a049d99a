import { describe, expect, it } from 'vitest';
import { FakeBackend, json, startFakeBackend, type FakeRequest } from '../../core/testing';
import { createBook, CreationAttempt } from './createBook';
import { genreTemplates } from './genreTemplates';

const ownerId = '00000000-0000-4000-8000-00000000000a';
const fantasy = genreTemplates.find((template) => template.genre === 'Fantasy');
if (fantasy === undefined) throw new Error('no Fantasy template');
const duplicate = () =>
  json(
    {
      code: '23505',
      message: 'duplicate key value violates unique constraint',
      details: null,
      hint: null,
    },
    409,
  );

/** Tables kept by id, answering inserts as the backend service does (a repeated id is refused). */
function fakeTables(backend: FakeBackend, tables: string[]) {
  const stored = new Map(
    tables.map((table) => [table, new Map<string, Record<string, unknown>>()]),
  );
  const rows = (table: string) => stored.get(table) ?? new Map<string, Record<string, unknown>>();
  const insert = (table: string, request: FakeRequest): Response => {
    const row = request.body as Record<string, unknown>;
    const kept = rows(table);
    if (kept.has(row.id as string)) return duplicate();
    const full = { ...row, metadata: {}, created_at: '2026-12-14T08:00:00.000Z' };
    kept.set(row.id as string, full);
    const wantsRow = request.headers.get('Prefer')?.includes('return=representation');
    return wantsRow ? json(full, 201) : new Response(null, { status: 201 });
  };
  for (const table of tables)
    backend.on('POST', `/rest/v1/${table}`, (request) => insert(table, request));
  return { rows, insert };
}

const byId = (request: FakeRequest) => request.query.get('id')?.replace('eq.', '') ?? '';

describe('createBook', () => {
  it('keeps the book when template rows fail and names the rows that were not added', async () => {
    const backend = new FakeBackend();
    const { rows } = fakeTables(backend, [
      'books',
      'book_characters',
      'book_plot_arcs',
      'book_locations',
    ]);
    backend.on('POST', '/rest/v1/book_plot_arcs', () =>
      json({ code: '42501', message: 'permission denied', details: null, hint: null }, 403),
    );
    startFakeBackend(backend);

    const created = await createBook(
      ownerId,
      { title: 'Dragons', author: 'Ada', bookType: 'fiction', applyTemplate: fantasy },
      new CreationAttempt(),
    );

    expect(created.book).toMatchObject({ title: 'Dragons', genre: 'Fantasy' });
    expect(created.missingTemplateItems).toEqual([
      'The Call to Adventure',
      'The Journey',
      'The Final Battle',
    ]);
    const characters = [...rows('book_characters').values()];
    expect(characters.map((row) => row.name)).toEqual([
      'Protagonist (Template)',
      'Mentor (Template)',
      'Antagonist (Template)',
    ]);
    expect(characters[0]).toMatchObject({ book_id: created.book.id, archetype: 'Hero' });
    expect([...rows('book_locations').values()][0]).toMatchObject({
      name: 'The Enchanted Forest',
      location_type: 'Forest',
      description: 'A mystical forest filled with magic and danger',
    });
  });

  it('finishes the same book when retried after an answer was lost', async () => {
    const backend = new FakeBackend();
    const { rows, insert } = fakeTables(backend, [
      'series',
      'books',
      'book_characters',
      'book_plot_arcs',
      'book_locations',
    ]);
    let bookInserts = 0;
    backend
      .on('POST', '/rest/v1/books', (request) => {
        bookInserts += 1;
        const answer = insert('books', request);
        // The first insert is stored but its answer never arrives.
        return bookInserts === 1 ? json({ message: 'Failed to fetch' }, 504) : answer;
      })
      .on('GET', '/rest/v1/books', (request) => json(rows('books').get(byId(request)) ?? null));
    startFakeBackend(backend);
    const attempt = new CreationAttempt();
    const input = {
      title: 'Saga',
      bookType: 'fiction' as const,
      createNewSeries: { name: 'Cycle' },
      applyTemplate: fantasy,
    };

    await expect(createBook(ownerId, input, attempt)).rejects.toThrow('Failed to fetch');
    const created = await createBook(ownerId, input, attempt);

    expect(rows('books').size).toBe(1);
    expect(rows('series').size).toBe(1);
    expect(created.book).toMatchObject({ title: 'Saga', series_order: 1, status: 'planning' });
    expect(created.book.series_id).toBe([...rows('series').keys()][0]);
    expect(rows('book_characters').size).toBe(3);
    expect(created.missingTemplateItems).toEqual([]);
  });

  it('places a book after the highest ordered book of its series and ignores templates for non-fiction', async () => {
    const backend = new FakeBackend();
    const { rows } = fakeTables(backend, ['books', 'book_characters']);
    backend.on('GET', '/rest/v1/books', () => json([{ series_order: 3 }]));
    startFakeBackend(backend);

    const created = await createBook(
      ownerId,
      { title: 'Essays', bookType: 'non-fiction', seriesId: 'series-1', applyTemplate: fantasy },
      new CreationAttempt(),
    );

    expect(created.book).toMatchObject({
      series_id: 'series-1',
      series_order: 4,
      author: null,
      genre: null,
    });
    expect(rows('book_characters').size).toBe(0);
  });
});
