import { describe, expect, it } from 'vitest';
import { FakeBackend, json, startFakeBackend, type FakeRequest } from '../../core/testing';
import { ImportAttempt, importManuscript } from './importManuscript';
import type { ParsedChapter } from './parsedManuscript';

const ownerId = '00000000-0000-4000-8000-00000000000a';
const input = { title: 'The Long Road', author: 'Ada', bookType: 'fiction' as const };
const refused = () => json({ code: 'XX000', message: 'refused', details: null, hint: null }, 500);

function makeChapters(sectionCounts: number[], html = '<p>One two.</p>'): ParsedChapter[] {
  return sectionCounts.map((count, chapter) => ({
    id: `c${chapter}`,
    title: `Chapter ${chapter + 1}`,
    sections: Array.from({ length: count }, (_, index) => ({
      id: `c${chapter}s${index}`,
      title: `Scene ${index + 1}`,
      htmlContent: html,
      wordCount: 2,
    })),
    totalWordCount: count * 2,
  }));
}

/** A backend that keeps books by id and answers the rest as told; `fail` names the refusals. */
function backendWith(fail: { sections?: () => boolean; deletes?: () => boolean } = {}) {
  const backend = new FakeBackend();
  const books = new Map<string, Record<string, unknown>>();
  backend.on('POST', '/rest/v1/books', (request) => {
    const row = { ...(request.body as { id: string }), metadata: {} };
    books.set(row.id, row);
    return json(row, 201);
  });
  backend.on('GET', '/rest/v1/books', (request: FakeRequest) =>
    json(books.get(request.query.get('id')?.replace('eq.', '') ?? '') ?? null),
  );
  backend.on('DELETE', '/rest/v1/books', (request) => {
    if (fail.deletes?.()) return refused();
    books.delete(request.query.get('id')?.replace('eq.', '') ?? '');
    return new Response(null, { status: 204 });
  });
  backend.on('POST', '/rest/v1/chapters', () => new Response(null, { status: 201 }));
  backend.on('POST', '/rest/v1/sections', () =>
    fail.sections?.() ? refused() : new Response(null, { status: 201 }),
  );
  startFakeBackend(backend);
  return { backend, books };
}

const sectionBatches = (backend: FakeBackend) =>
  backend.requests
    .filter((request) => request.method === 'POST' && request.path === '/rest/v1/sections')
    .map((request) => (request.body as unknown[]).length);

describe('importManuscript', () => {
  it.each([
    ['120 short sections in batches of 50', makeChapters([60, 60]), [50, 50, 20]],
    [
      'long sections in batches of at most 4 MB',
      makeChapters([3], `<p>${'a '.repeat(1_500_000)}</p>`),
      [1, 1, 1],
    ],
  ])('writes %s', async (_name, chapters, expected) => {
    const { backend } = backendWith();
    const imported = await importManuscript(
      ownerId,
      input,
      chapters,
      new ImportAttempt(),
      () => {},
    );
    expect(sectionBatches(backend)).toEqual(expected);
    expect(imported.sectionCount).toBe(expected.reduce((sum, size) => sum + size, 0));
  });

  it('removes the book a failed run made, and a retry removes what it could not before writing again', async () => {
    let sectionsRefused = true;
    let deletesRefused = true;
    const { backend, books } = backendWith({
      sections: () => sectionsRefused,
      deletes: () => deletesRefused,
    });
    const attempt = new ImportAttempt();
    const chapters = makeChapters([2]);

    await expect(importManuscript(ownerId, input, chapters, attempt, () => {})).rejects.toThrow(
      'refused',
    );
    expect(books.size).toBe(1);
    expect(attempt.leftover).toBe(true);

    deletesRefused = false;
    sectionsRefused = false;
    const imported = await importManuscript(ownerId, input, chapters, attempt, () => {});

    expect([...books.keys()]).toEqual([imported.book.id]);
    const bookWrites = backend.requests
      .filter((request) => request.path === '/rest/v1/books' && request.method !== 'GET')
      .map((request) => request.method);
    // The first run's book, its failed removal, the retry's removal, then the book once more.
    expect(bookWrites).toEqual(['POST', 'DELETE', 'DELETE', 'POST']);
    const ids = backend.requests
      .filter((request) => request.path === '/rest/v1/books' && request.method === 'POST')
      .map((request) => (request.body as { id: string }).id);
    expect(new Set(ids)).toEqual(new Set([imported.book.id]));
  });

  it('asks for a sign-in before writing anything', async () => {
    const { backend } = backendWith();
    await expect(
      importManuscript(null, input, makeChapters([1]), new ImportAttempt(), () => {}),
    ).rejects.toThrow('You must be logged in to import a manuscript.');
    expect(backend.requests).toEqual([]);
  });
});
