// The library: pending invitations, the user's own books and the books shared with them.

import { useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router-dom';
import {
  AppHeader,
  Button,
  Card,
  connectionSentence,
  failureSentence,
  LoadFailure,
  StaleNotice,
  TabButton,
  useConnection,
} from '../../core';
import { CreateBookDialog } from '../create/CreateBookDialog';
import type { Book, OwnedBook } from '../service/bookRows';
import { BookSettingsDialog } from '../bookSettings/BookSettingsDialog';
import { OwnedBookCard, SharedBookCard } from './BookCards';
import { DeleteBookDialog } from './DeleteBookDialog';
import { InvitationsNotice } from './InvitationsNotice';
import { useOwnedBooks, usePendingInvitations, useSharedBooks } from './libraryQueries';
import { useQuickCreate } from './useQuickCreate';

type Tab = 'mine' | 'shared';

function EmptyState({ title, text, action }: { title: string; text: string; action?: ReactNode }) {
  return (
    <Card className="space-y-2 text-center">
      <h3 className="text-lg font-semibold">{title}</h3>
      <p className="text-muted-foreground">{text}</p>
      {action}
    </Card>
  );
}

export default function BooksDashboard() {
  const navigate = useNavigate();
  const owned = useOwnedBooks();
  const shared = useSharedBooks();
  const invitations = usePendingInvitations();
  const [tab, setTab] = useState<Tab>('mine');
  const [creating, setCreating] = useState(false);
  const [deleting, setDeleting] = useState<Book | null>(null);
  const [editing, setEditing] = useState<OwnedBook | null>(null);
  const openEditor = (book: Book) => void navigate(`/app/book/${book.id}`);
  const quickCreate = useQuickCreate(openEditor);

  const ownedBooks = owned.data ?? [];
  const sharedBooks = shared.data ?? [];
  // A list that failed with none cached is unknown, never empty; one cached stays shown.
  const unloaded = [owned, shared].find((list) => list.data === undefined && list.isError);
  const staleFailure = [owned, shared].find((list) => list.data !== undefined && list.isError);
  // Lists read before the service stopped answering are shown as they were, and said to be.
  const connection = useConnection();
  const staleReason =
    staleFailure !== undefined
      ? failureSentence(staleFailure.error)
      : connection !== 'online'
        ? connectionSentence(connection)
        : null;
  const loading = owned.isPending || shared.isPending;
  const retryLists = () => {
    void owned.refetch();
    void shared.refetch();
  };
  const retrying = owned.isFetching || shared.isFetching;

  return (
    <>
      <AppHeader title="Manuscript" />
      <main className="mx-auto max-w-7xl space-y-6 p-6">
        {unloaded !== undefined ? (
          <LoadFailure
            what="Your books could not be loaded."
            error={unloaded.error}
            onRetry={retryLists}
            retrying={retrying}
          />
        ) : loading ? (
          <p>Loading...</p>
        ) : (
          <>
            {staleReason !== null && (
              <StaleNotice
                what="These are your books as they were last loaded."
                reason={staleReason}
                onRetry={retryLists}
                retrying={retrying}
              />
            )}
            {invitations.isError ? (
              <LoadFailure
                compact
                what="Your invitations could not be loaded."
                error={invitations.error}
                onRetry={() => void invitations.refetch()}
                retrying={invitations.isFetching}
              />
            ) : (
              <InvitationsNotice invitations={invitations.data ?? []} />
            )}
            <div className="flex flex-wrap items-center justify-between gap-4">
              <div>
                <h2 className="text-2xl font-semibold">Your Books</h2>
                <p className="text-muted-foreground">Manage and write your book projects</p>
              </div>
              <Button onClick={() => setCreating(true)}>New Book</Button>
            </div>
            {ownedBooks.length === 0 && sharedBooks.length === 0 ? (
              <EmptyState
                title="No books yet"
                text="Start your writing journey by creating your first book"
                action={<Button onClick={() => setCreating(true)}>Create Your First Book</Button>}
              />
            ) : (
              <div className="space-y-4">
                <div role="tablist" className="inline-flex gap-1 rounded-lg bg-muted p-1">
                  <TabButton
                    active={tab === 'mine'}
                    onClick={() => setTab('mine')}
                    label="My Books"
                    count={ownedBooks.length}
                  />
                  <TabButton
                    active={tab === 'shared'}
                    onClick={() => setTab('shared')}
                    label="Shared With Me"
                    count={sharedBooks.length}
                  />
                </div>
                {tab === 'mine' &&
                  (ownedBooks.length === 0 ? (
                    <EmptyState
                      title="No books yet"
                      text="Create your first book to get started"
                      action={
                        <Button
                          disabled={quickCreate.isPending}
                          onClick={() => quickCreate.mutate()}
                        >
                          Create Book
                        </Button>
                      }
                    />
                  ) : (
                    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
                      {ownedBooks.map((book) => (
                        <OwnedBookCard
                          key={book.id}
                          book={book}
                          onOpen={() => openEditor(book)}
                          onDelete={() => setDeleting(book)}
                          onSettings={() => setEditing(book)}
                        />
                      ))}
                    </div>
                  ))}
                {tab === 'shared' &&
                  (sharedBooks.length === 0 ? (
                    <EmptyState
                      title="No shared books"
                      text="Books shared with you will appear here"
                    />
                  ) : (
                    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
                      {sharedBooks.map((book) => (
                        <SharedBookCard
                          key={book.id}
                          book={book}
                          onOpen={() =>
                            void navigate(
                              book.role === 'viewer'
                                ? `/app/read/${book.id}`
                                : `/app/book/${book.id}`,
                            )
                          }
                        />
                      ))}
                    </div>
                  ))}
              </div>
            )}
          </>
        )}
      </main>
      <CreateBookDialog
        open={creating}
        onOpenChange={setCreating}
        onCreated={(book) => {
          setCreating(false);
          openEditor(book);
        }}
      />
      <DeleteBookDialog book={deleting} onClose={() => setDeleting(null)} />
      {editing !== null && (
        <BookSettingsDialog
          book={editing}
          open
          onOpenChange={(open) => !open && setEditing(null)}
        />
      )}
    </>
  );
}
