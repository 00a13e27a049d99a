// The "Search Plotweave" dialog: the typed text searched over the planner's records of the open
// book (or of every book), the hits grouped by kind; choosing one opens its section.

import * as Dialog from '@radix-ui/react-dialog';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { LoadFailure } from '../../core';
import { plannerAddress } from '../frame/plannerAddress';
import { lookups, usePlannerSearch } from './plannerSearch';

// Typing settles before a search goes out, so a word is one search, not one per letter.
const settleMs = 250;

export function SearchDialog({
  open,
  onOpenChange,
  bookId,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  bookId: string | null;
}) {
  const navigate = useNavigate();
  const [typed, setTyped] = useState('');
  const [term, setTerm] = useState('');
  useEffect(() => {
    const timer = setTimeout(() => setTerm(typed.trim()), settleMs);
    return () => clearTimeout(timer);
  }, [typed]);
  const search = usePlannerSearch(term, bookId);
  const tooShort = typed.trim().length < 2;
  const busy = !tooShort && (search.isFetching || term !== typed.trim());

  const choose = (hitBook: string, section: string) => {
    onOpenChange(false);
    navigate(plannerAddress(hitBook, section));
  };

  const hits = search.data?.hits ?? [];
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content className="fixed top-[15vh] left-1/2 z-50 flex max-h-[70vh] w-[95vw] max-w-2xl -translate-x-1/2 flex-col gap-3 rounded-xl border border-border bg-card p-4 text-card-foreground shadow-lg">
          <Dialog.Title className="text-lg font-semibold">Search Plotweave</Dialog.Title>
          <Dialog.Description className="text-sm text-muted-foreground">
            {bookId !== null
              ? 'Search across all planner items in this book (characters, locations, arcs, timeline, notes, and more)'
              : 'Search across all your planner items across all books (characters, locations, arcs, timeline, notes, and more)'}
          </Dialog.Description>
          <div className="relative">
            <input
              autoFocus
              aria-label="Search"
              className="h-10 w-full rounded-md border border-border bg-background px-3 pr-9"
              placeholder="Search... (Cmd/Ctrl+K)"
              value={typed}
              onChange={(event) => setTyped(event.target.value)}
            />
            {busy && (
              <span
                role="status"
                aria-label="Searching"
                className="absolute top-3 right-3 size-4 animate-spin rounded-full border-2 border-current border-t-transparent"
              />
            )}
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto" aria-live="polite">
            {tooShort ? (
              <p className="text-sm text-muted-foreground">Type at least 2 characters to search</p>
            ) : search.isError ? (
              <LoadFailure
                compact
                what="The search could not be run."
                error={search.error}
                onRetry={() => void search.refetch()}
                retrying={search.isFetching}
              />
            ) : search.data === undefined || busy ? null : (
              <>
                {search.data.failed.length > 0 && (
                  <LoadFailure
                    compact
                    what={`These could not be searched: ${search.data.failed.join(', ')}.`}
                    error={null}
                    onRetry={() => void search.refetch()}
                    retrying={search.isFetching}
                  />
                )}
                {hits.length === 0 ? (
                  <p className="text-sm text-muted-foreground">
                    No results found for &quot;{term}&quot;
                  </p>
                ) : (
                  lookups.map((lookup) => {
                    const group = hits.filter((hit) => hit.kind === lookup.kind);
                    if (group.length === 0) return null;
                    return (
                      <section key={lookup.kind} className="mb-3">
                        <h3 className="mb-1 text-xs font-semibold text-muted-foreground uppercase">
                          {lookup.heading} ({group.length})
                        </h3>
                        <ul>
                          {group.map((hit) => (
                            <li key={hit.id}>
                              <button
                                type="button"
                                className="w-full rounded-md px-2 py-1.5 text-left hover:bg-muted focus:bg-muted"
                                onClick={() => choose(hit.bookId, hit.section)}
                              >
                                <span className="block text-sm font-medium">{hit.title}</span>
                                <span className="block text-xs text-muted-foreground">
                                  {hit.detail}
                                </span>
                              </button>
                            </li>
                          ))}
                        </ul>
                      </section>
                    );
                  })
                )}
              </>
            )}
          </div>
          <div className="flex justify-between border-t border-border pt-2 text-xs text-muted-foreground">
            <span>Press Esc to close</span>
            <span>Cmd/Ctrl+K to toggle</span>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
