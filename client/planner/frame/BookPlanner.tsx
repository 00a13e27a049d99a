// A book's planner: the header with the title and the way to the manuscript, the sections with
// their counts, the search field, and the chosen section's view. The owner and co-authors may
// plan; an editor or viewer is sent to the book's editor (the service refuses them the planner's
// rows either way).

import { Search } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { analytics, AppHeader, Button, LoadFailure, toast, useScreenWidth } from '../../core';
import { useBook, useBookPermissions, useUpdateBook, type Book } from '../../books';
import { CharactersSection } from '../characters/CharactersSection';
import { noCounts, usePlannerCounts, type PlannerCounts } from '../counts/plannerCounts';
import { showFailure } from '../failureNotice';
import { ConsistencyDialog } from '../consistency/ConsistencyDialog';
import { OutlineSection } from '../outline/OutlineSection';
import { OverviewSection } from '../overview/OverviewSection';
import { BookTitleEditor } from './BookTitleEditor';
import { ComingSection } from './ComingSection';
import {
  bookKindOf,
  sectionFromAddress,
  sectionsFor,
  type PlannerSection,
  type SectionId,
} from './plannerSections';

function SectionButton({
  section,
  active,
  counts,
  onChoose,
}: {
  section: PlannerSection;
  active: boolean;
  counts: PlannerCounts;
  onChoose: () => void;
}) {
  return (
    <button
      type="button"
      aria-current={active ? 'page' : undefined}
      className={`flex w-full items-center justify-between gap-2 rounded-md px-3 py-2 text-left text-sm whitespace-nowrap ${active ? 'bg-primary text-primary-foreground' : 'hover:bg-muted'}`}
      onClick={onChoose}
    >
      <span>{section.label}</span>
      {section.count !== null && (
        <span
          className={`rounded-full px-2 text-xs ${active ? 'bg-primary-foreground/20' : 'bg-muted'}`}
        >
          {section.count(counts)}
        </span>
      )}
    </button>
  );
}

/** Starts the manuscript of a book still in planning, or just opens it. */
function useStartWriting(book: Book) {
  const navigate = useNavigate();
  const update = useUpdateBook({
    onFailed: (error) => showFailure(error, 'Failed to activate book'),
  });
  return {
    busy: update.isPending,
    start: () => {
      if (book.status !== 'planning') {
        navigate(`/app/book/${book.id}`);
        return;
      }
      update.mutate(
        { id: book.id, changes: { status: 'draft' } },
        {
          onSuccess: () => {
            analytics().track('book_activated', { book_type: book.book_type ?? 'fiction' });
            toast({ title: 'Book created', description: 'Your book is now ready for writing!' });
            navigate(`/app/book/${book.id}`);
          },
        },
      );
    },
  };
}

function PlannerHeader({
  book,
  isOwner,
  isCoAuthor,
  onBack,
}: {
  book: Book;
  isOwner: boolean;
  isCoAuthor: boolean;
  onBack: () => void;
}) {
  const writing = useStartWriting(book);
  const wide = useScreenWidth() !== 'narrow';
  return (
    <AppHeader
      fullWidth
      title={<BookTitleEditor book={book} canEdit={isOwner} />}
      subtitle={book.subtitle ?? undefined}
      showBackButton
      onBack={onBack}
      backButtonText="Back to Weave"
      actions={
        wide && (
          <div className="flex items-center gap-2">
            {isCoAuthor && (
              <span className="rounded-full bg-muted px-2 py-0.5 text-xs">Shared with you</span>
            )}
            <Button size="sm" disabled={writing.busy} onClick={writing.start}>
              {book.status === 'planning' ? 'Start Writing' : 'Open Manuscript'}
            </Button>
          </div>
        )
      }
    />
  );
}

export function BookPlanner({ bookId, onSearch }: { bookId: string; onSearch: () => void }) {
  const navigate = useNavigate();
  const [params, setParams] = useSearchParams();
  const book = useBook(bookId);
  const counts = usePlannerCounts(bookId);
  const access = useBookPermissions(bookId);
  const wide = useScreenWidth() !== 'narrow';
  const [consistencyOpen, setConsistencyOpen] = useState(false);

  const kind = bookKindOf(book.data?.book_type);
  const { section, rewrite } = sectionFromAddress(kind, params.get('section'));
  const refused = access.role === 'editor' || access.role === 'viewer';

  useEffect(() => {
    if (!refused) return;
    toast({
      title: 'Error',
      description: 'Plotweave access is not available for your role',
      variant: 'destructive',
    });
    navigate(`/app/book/${bookId}`, { replace: true });
  }, [refused, bookId, navigate]);

  useEffect(() => {
    if (!rewrite || book.data === undefined) return;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.set('section', 'overview');
        return next;
      },
      { replace: true },
    );
  }, [rewrite, book.data, setParams]);

  useEffect(() => {
    if (!counts.isError) return;
    showFailure(counts.error, 'Failed to fetch planner data');
  }, [counts.isError, counts.error]);

  const choose = (id: SectionId) =>
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.set('section', id);
        next.delete('itemId');
        next.delete('highlightCharacter');
        return next;
      },
      { replace: true },
    );
  const backHome = () => navigate('/app/planner');

  if (book.isError) {
    return (
      <>
        <AppHeader
          title="Plotweave"
          showBackButton
          onBack={backHome}
          backButtonText="Back to Weave"
        />
        <main className="mx-auto max-w-3xl p-6">
          <LoadFailure
            what="This book's planner could not be loaded."
            error={book.error}
            onRetry={() => void book.refetch()}
            retrying={book.isFetching}
          />
        </main>
      </>
    );
  }
  if (book.isPending || access.loading || counts.isPending || refused) {
    return <p className="p-6 text-muted-foreground">Loading...</p>;
  }

  const shownCounts = counts.data ?? noCounts;
  const sections = sectionsFor(kind);
  const view = (() => {
    switch (section.id) {
      case 'overview':
        return (
          <OverviewSection
            book={book.data}
            counts={shownCounts}
            countsFailed={counts.isError}
            sections={sections}
            onChoose={choose}
          />
        );
      case 'outline':
        return <OutlineSection book={book.data} />;
      case 'characters':
        return <CharactersSection book={book.data} />;
      default:
        return <ComingSection key={section.id} section={section} bookId={bookId} />;
    }
  })();

  return (
    <div className="flex min-h-screen flex-col">
      <PlannerHeader
        book={book.data}
        isOwner={access.isOwner}
        isCoAuthor={access.role === 'co_author'}
        onBack={backHome}
      />
      <div className="border-b border-border px-4 py-2">
        <button
          type="button"
          className="flex h-9 w-full max-w-md items-center gap-2 rounded-md border border-border bg-background px-3 text-left text-sm text-muted-foreground"
          onClick={onSearch}
        >
          <Search aria-hidden className="size-4" />
          Search Plotweave... (Cmd/Ctrl+K)
        </button>
      </div>
      {!wide && (
        <nav
          aria-label="Sections"
          className="flex gap-1 overflow-x-auto border-b border-border p-2"
        >
          {sections.map((entry) => (
            <div key={entry.id}>
              <SectionButton
                section={entry}
                active={entry.id === section.id}
                counts={shownCounts}
                onChoose={() => choose(entry.id)}
              />
            </div>
          ))}
        </nav>
      )}
      <div className="flex flex-1">
        {wide && (
          <nav
            aria-label="Sections"
            className="flex w-56 shrink-0 flex-col gap-1 border-r border-border p-3"
          >
            <h2 className="px-3 pb-1 text-xs font-semibold text-muted-foreground uppercase">
              Sections
            </h2>
            {sections.map((entry) => (
              <SectionButton
                key={entry.id}
                section={entry}
                active={entry.id === section.id}
                counts={shownCounts}
                onChoose={() => choose(entry.id)}
              />
            ))}
            <Button
              variant="ghost"
              size="sm"
              className="mt-auto"
              onClick={() => setConsistencyOpen(true)}
            >
              Consistency Issues
            </Button>
          </nav>
        )}
        <main className="min-w-0 flex-1 p-4 md:p-6">{view}</main>
      </div>
      <ConsistencyDialog
        bookId={bookId}
        open={consistencyOpen}
        onOpenChange={setConsistencyOpen}
        onChoose={choose}
      />
    </div>
  );
}
