// The planner's home: the user's plans, the plans shared with them as co-author and their series,
// each plan with the size of its planning so far, and the way to start a new plan.

import { Search } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { AppHeader, Button, Card, LoadFailure, TabButton } from '../../core';
import {
  CreateBookDialog,
  useOwnedBooks,
  useSharedBooks,
  useUserSeries,
  type Book,
} from '../../books';
import { useBatchPlannerCounts } from '../counts/plannerCounts';
import { plannerAddress } from '../frame/plannerAddress';
import { PlanCard } from './PlanCard';

type Tab = 'mine' | 'shared' | 'series';

const headerButton = 'flex-1 whitespace-nowrap sm:flex-none';

export function PlannerHome({ onSearch }: { onSearch: () => void }) {
  const navigate = useNavigate();
  const owned = useOwnedBooks();
  const shared = useSharedBooks();
  const series = useUserSeries();
  const [tab, setTab] = useState<Tab>('mine');
  const [creating, setCreating] = useState(false);

  const coAuthored = useMemo(
    () => (shared.data ?? []).filter((book) => book.role === 'co_author'),
    [shared.data],
  );
  const bookIds = useMemo(
    () => [...(owned.data ?? []), ...coAuthored].map((book) => book.id),
    [owned.data, coAuthored],
  );
  const counts = useBatchPlannerCounts(bookIds);
  const seriesNames = new Map((series.data ?? []).map((entry) => [entry.id, entry.name]));
  // Series that hold a fiction book (a book without a type does not count here).
  const fictionSeries = (series.data ?? [])
    .map((entry) => ({
      ...entry,
      books: (owned.data ?? []).filter((book) => book.series_id === entry.id),
    }))
    .filter((entry) => entry.books.some((book) => book.book_type === 'fiction'));

  const open = (book: Pick<Book, 'id'>) => navigate(plannerAddress(book.id));

  return (
    <>
      <AppHeader title="Plotweave" showBackButton backPath="/app" />
      <main className="mx-auto max-w-7xl space-y-6 p-6">
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h2 className="text-3xl font-bold">Plotweave</h2>
            <p className="text-muted-foreground">
              Plan your story elements, characters, and world before you write
            </p>
          </div>
          {/* On a phone the buttons share the width, wrapping whole, never inside a label. */}
          <div className="flex w-full flex-wrap gap-2 sm:w-auto">
            <Button variant="outline" className={headerButton} onClick={onSearch}>
              <Search aria-hidden className="size-4" />
              Search
            </Button>
            <Button
              variant="outline"
              className={headerButton}
              onClick={() => navigate('/app/series')}
            >
              Create Series
            </Button>
            <Button className={headerButton} onClick={() => setCreating(true)}>
              Create Plan
            </Button>
          </div>
        </div>

        <div role="tablist" className="inline-flex gap-1 rounded-lg bg-muted p-1">
          <TabButton active={tab === 'mine'} onClick={() => setTab('mine')} label="My Weaves" />
          {coAuthored.length > 0 && (
            <TabButton
              active={tab === 'shared'}
              onClick={() => setTab('shared')}
              label="Shared With Me"
            />
          )}
          {fictionSeries.length > 0 && (
            <TabButton active={tab === 'series'} onClick={() => setTab('series')} label="Series" />
          )}
        </div>

        {tab === 'mine' &&
          (owned.isError ? (
            <LoadFailure
              what="Your plans could not be loaded."
              error={owned.error}
              onRetry={() => void owned.refetch()}
              retrying={owned.isFetching}
            />
          ) : owned.isPending ? (
            <p className="text-muted-foreground">Loading...</p>
          ) : owned.data.length === 0 ? (
            <Card className="space-y-2 text-center">
              <h3 className="text-lg font-semibold">No books yet</h3>
              <p className="text-muted-foreground">Create your first book plan to get started</p>
              <Button onClick={() => setCreating(true)}>Create Your First Plan</Button>
            </Card>
          ) : (
            <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
              {owned.data.map((book) => (
                <PlanCard
                  key={book.id}
                  book={book}
                  seriesName={
                    book.series_id === null ? null : (seriesNames.get(book.series_id) ?? null)
                  }
                  counts={counts.data?.get(book.id) ?? null}
                  onOpen={() => open(book)}
                  onManuscript={() => navigate(`/app/book/${book.id}`)}
                />
              ))}
            </div>
          ))}

        {tab === 'shared' &&
          (shared.isError ? (
            <LoadFailure
              what="The plans shared with you could not be loaded."
              error={shared.error}
              onRetry={() => void shared.refetch()}
              retrying={shared.isFetching}
            />
          ) : shared.isPending ? (
            <p className="text-muted-foreground">Loading shared weaves...</p>
          ) : (
            <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
              {coAuthored.map((book) => (
                <PlanCard
                  key={book.id}
                  book={book}
                  sharedBy={book.owner_name}
                  seriesName={null}
                  counts={counts.data?.get(book.id) ?? null}
                  onOpen={() => open(book)}
                  onManuscript={() => navigate(`/app/book/${book.id}`)}
                />
              ))}
            </div>
          ))}

        {tab === 'series' && (
          <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
            {fictionSeries.map((entry) => {
              const fiction = entry.books.filter((book) => book.book_type === 'fiction').length;
              return (
                <Card key={entry.id} className="space-y-2">
                  <h3 className="font-semibold">{entry.name}</h3>
                  <p className="text-sm text-muted-foreground">
                    {entry.books.length} {entry.books.length === 1 ? 'book' : 'books'}
                    {fiction < entry.books.length ? ` · ${fiction} fiction` : ''}
                  </p>
                  <Button
                    variant="outline"
                    className="w-full"
                    onClick={() => navigate(`/app/series/${entry.id}`)}
                  >
                    Open Series
                  </Button>
                </Card>
              );
            })}
          </div>
        )}
      </main>
      <CreateBookDialog
        open={creating}
        onOpenChange={setCreating}
        title="Create New Plan"
        description="Create a new book plan. You can begin planning immediately."
        onCreated={(book) => {
          setCreating(false);
          open(book);
        }}
      />
    </>
  );
}
