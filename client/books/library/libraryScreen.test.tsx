import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { FakeBackend, json, makeUser, renderClient, storeSession } from '../../core/testing';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');
const bea = '00000000-0000-4000-8000-00000000000b';
const bookId = '00000000-0000-4000-8000-0000000000b1';
const invitationId = '00000000-0000-4000-8000-0000000000e1';

const ownedBook = {
  id: bookId,
  user_id: ada.id,
  title: 'The Long Road',
  author: 'Ada',
  status: 'planning',
  current_word_count: 300,
  target_word_count: 0,
  book_collaborators: [{ user_id: bea, role: 'editor' }],
};

function makeBackend() {
  return new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
    .on('GET', '/rest/v1/user_roles', () => json([]))
    .on('GET', '/rest/v1/profiles', () => json([{ id: bea, pen_name: 'Bea', full_name: null }]))
    .on('GET', '/rest/v1/book_collaborators', () => json([]))
    .on('GET', '/rest/v1/books', (request) =>
      request.query.get('select') === 'id,title,user_id'
        ? json([{ id: 'shared-book', title: 'Her Book', user_id: bea }])
        : json([ownedBook]),
    )
    .on('GET', '/rest/v1/book_invitations', () =>
      json([
        {
          id: invitationId,
          book_id: 'shared-book',
          role: 'viewer',
          created_at: '2026-12-01T00:00:00.000Z',
          expires_at: '2026-12-31T00:00:00.000Z',
        },
      ]),
    )
    .on('POST', '/rest/v1/rpc/accept_book_invitation', () =>
      json({ id: 'row', book_id: 'shared-book', user_id: ada.id, role: 'viewer' }),
    )
    .on('DELETE', '/rest/v1/books', () => new Response(null, { status: 204 }));
}

describe('the library screen', () => {
  it('accepts an invitation through the backend service, never by writing the collaborator row', async () => {
    storeSession(ada);
    const backend = makeBackend();
    await renderClient('/app/books', backend);

    expect(
      await screen.findByText('You have a pending collaboration invitation'),
    ).toBeInTheDocument();
    expect(screen.getByText('from Bea · as Reader')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Accept' }));

    await waitFor(() =>
      expect(backend.requestsTo('POST', '/rest/v1/rpc/accept_book_invitation')).toHaveLength(1),
    );
    expect(backend.requestsTo('POST', '/rest/v1/rpc/accept_book_invitation')[0]?.body).toEqual({
      p_invitation_id: invitationId,
    });
    expect(backend.requestsTo('POST', '/rest/v1/book_collaborators')).toHaveLength(0);
  });

  it('deletes a book only after its exact title is typed', async () => {
    storeSession(ada);
    const backend = makeBackend();
    await renderClient('/app/books', backend);

    const card = await screen.findByRole('link', { name: 'The Long Road' });
    expect(within(card).queryByText(/collaborators/)).toBeNull();
    await userEvent.click(within(card).getByRole('button', { name: 'Delete book' }));
    const dialog = await screen.findByRole('alertdialog');
    const field = within(dialog).getByPlaceholderText('The Long Road');
    const confirm = within(dialog).getByRole('button', { name: 'Delete Book' });

    await userEvent.type(field, 'The Long Road ');
    expect(confirm).toBeDisabled();
    await userEvent.type(field, '{Backspace}');
    expect(confirm).toBeEnabled();
    await userEvent.click(confirm);

    await waitFor(() => expect(backend.requestsTo('DELETE', '/rest/v1/books')).toHaveLength(1));
    expect(backend.requestsTo('DELETE', '/rest/v1/books')[0]?.query.get('id')).toBe(`eq.${bookId}`);
    expect(window.location.pathname).toBe('/app/books');
  });
});

describe('the library when its lists fail to load', () => {
  // The backend client itself retries a request that never completed for seconds; the journeys
  // stop a real server for that case.
  /** Renders the library against a backend whose book list fails while `down` holds. */
  async function renderLibrary(state: { down: boolean }) {
    storeSession(ada);
    const backend = makeBackend().on('GET', '/rest/v1/books', () =>
      state.down
        ? json({ code: 'XX000', message: 'database is locked', details: null, hint: null }, 500)
        : json([ownedBook]),
    );
    await renderClient('/app/books', backend);
  }

  it('says so with a retry when it has no list, never "No books yet"', async () => {
    const state = { down: true };
    await renderLibrary(state);

    expect(
      await screen.findByText('Your books could not be loaded.', undefined, { timeout: 5000 }),
    ).toBeInTheDocument();
    expect(screen.getByText('database is locked')).toBeInTheDocument();
    expect(screen.queryByText('No books yet')).toBeNull();
    state.down = false;
    await userEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(await screen.findByRole('link', { name: 'The Long Road' })).toBeInTheDocument();
  });

  it('keeps showing the list it has when a refresh fails, and says so', async () => {
    const state = { down: false };
    await renderLibrary(state);
    const card = await screen.findByRole('link', { name: 'The Long Road' });

    // Deleting refreshes the lists; the refresh is what fails here.
    state.down = true;
    await userEvent.click(within(card).getByRole('button', { name: 'Delete book' }));
    const dialog = await screen.findByRole('alertdialog');
    await userEvent.type(within(dialog).getByPlaceholderText('The Long Road'), 'The Long Road');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Delete Book' }));

    expect(
      await screen.findByText(/These are your books as they were last loaded\./, undefined, {
        timeout: 5000,
      }),
    ).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'The Long Road' })).toBeInTheDocument();
  });
});
