import { screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FakeBackend, json, makeUser, renderClient, storeSession } from '../core/testing';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');
const bookId = '00000000-0000-4000-8000-0000000000b1';
const chapterId = '00000000-0000-4000-8000-0000000000c1';
const sectionId = '00000000-0000-4000-8000-0000000000d1';

function makeBook(ownerId: string) {
  return {
    id: bookId,
    user_id: ownerId,
    title: 'The Long Road',
    subtitle: null,
    current_word_count: 1200,
    target_word_count: 50000,
    metadata: {},
  };
}

const listed = { order_index: 0, word_count: 9, target_word_count: 0, status: 'draft' };

function makeBackend(ownerId: string, collaboratorRole: string | null) {
  return new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
    .on('GET', '/rest/v1/user_roles', () => json([]))
    .on('GET', '/rest/v1/profiles', () => json([]))
    .on('GET', '/rest/v1/books', () => json([makeBook(ownerId)]))
    .on(
      'HEAD',
      '/rest/v1/books',
      () => new Response(null, { status: 200, headers: { 'Content-Range': '0-0/1' } }),
    )
    .on('GET', '/rest/v1/book_collaborators', () =>
      json(collaboratorRole === null ? [] : [{ role: collaboratorRole }]),
    )
    .on('GET', '/rest/v1/parts', () => json([]))
    .on('GET', '/rest/v1/chapters', (request) =>
      request.query.get('select') === 'purpose'
        ? json({ purpose: 'Meet the road.' })
        : json([{ ...listed, id: chapterId, book_id: bookId, part_id: null, title: 'One' }]),
    )
    .on('GET', '/rest/v1/sections', (request) =>
      request.query.get('id') === `eq.${sectionId}`
        ? json({
            id: sectionId,
            chapter_id: chapterId,
            title: 'Opening',
            content: { text: 'First line\n\nSecond <line>' },
            word_count: 4,
            status: 'draft',
            updated_at: '2026-01-01T00:00:00.000Z',
          })
        : json([
            { ...listed, id: sectionId, chapter_id: chapterId, title: 'Opening', word_count: 4 },
          ]),
    );
}

describe('the editor screen', () => {
  it('reopens the last section, showing text of an old row as paragraphs', async () => {
    storeSession(ada);
    localStorage.setItem(`last_section_${bookId}`, JSON.stringify(sectionId));
    const backend = makeBackend(ada.id, null);
    await renderClient(`/app/book/${bookId}`, backend);

    expect(await screen.findByDisplayValue('Opening')).toBeInTheDocument();
    const text = await screen.findByLabelText('Section text');
    await waitFor(() =>
      expect(text.innerHTML).toContain('<p>First line</p><p>Second &lt;line&gt;</p>'),
    );
    // The section's header, its chapter's total and the book's total read the same count.
    await waitFor(() => expect(screen.getAllByText('4 words')).toHaveLength(2));
    expect(screen.getByText('4 / 50,000 words')).toBeInTheDocument();
    expect(await screen.findByText('Meet the road.')).toBeInTheDocument();
  });

  it.each([
    { name: 'a viewer to the reader', role: 'viewer', visible: true, to: `/app/read/${bookId}` },
    { name: 'a stranger to the library', role: null, visible: false, to: '/app/books' },
  ])('sends $name in place of the editor', async ({ role, visible, to }) => {
    storeSession(ada);
    const backend = makeBackend('someone-else', role);
    if (!visible) backend.on('GET', '/rest/v1/books', () => json([]));
    await renderClient(`/app/book/${bookId}`, backend);
    await waitFor(() => expect(window.location.pathname).toBe(to));
  });

  it('opens the book settings once when the address asks for them, and drops the request', async () => {
    storeSession(ada);
    await renderClient(`/app/book/${bookId}?action=edit-metadata`, makeBackend(ada.id, null));
    expect(await screen.findByText('Book Settings')).toBeInTheDocument();
    expect(window.location.pathname).toBe(`/app/book/${bookId}`);
    expect(window.location.search).toBe('');
  });
});
