// One plan on the planner's home: the book, how much planning it holds, and the ways in (its
// planner, and its manuscript once writing has begun).

import { Button, OpeningCard, ProgressBar, formatCount, progressPercent } from '../../core';
import type { Book } from '../../books';
import type { BatchCounts } from '../counts/plannerCounts';
import { bookKindOf } from '../frame/plannerSections';
import { BookStatusBadge } from '../frame/BookStatusBadge';

/** The planning figure of a plan and the kinds shown as chips, by book type. */
export function planSummary(
  bookType: string | null,
  counts: BatchCounts | null,
): { items: number; hasData: boolean; chips: { label: string; count: number }[] } {
  const c = counts ?? {
    outline: 0,
    characters: 0,
    arcs: 0,
    locations: 0,
    timeline: 0,
    notes: 0,
    research: 0,
    concepts: 0,
    topics: 0,
  };
  const fiction = bookKindOf(bookType) === 'fiction';
  const items = fiction
    ? c.outline + c.characters + c.arcs + c.locations + c.timeline + c.notes
    : c.outline + c.research + c.concepts + c.topics + c.timeline + c.notes;
  const hasData = Object.values(c).some((value) => value > 0);
  const chips = (
    fiction
      ? [
          { label: 'characters', count: c.characters },
          { label: 'arcs', count: c.arcs },
          { label: 'locations', count: c.locations },
        ]
      : [
          { label: 'research', count: c.research },
          { label: 'concepts', count: c.concepts },
          { label: 'topics', count: c.topics },
        ]
  ).filter((chip) => chip.count > 0);
  return { items, hasData, chips };
}

export function PlanCard({
  book,
  seriesName,
  sharedBy,
  counts,
  onOpen,
  onManuscript,
}: {
  book: Book;
  seriesName: string | null;
  /** Set for a plan shared with the user: the owner's name. */
  sharedBy?: string;
  counts: BatchCounts | null;
  onOpen: () => void;
  onManuscript: () => void;
}) {
  const summary = planSummary(book.book_type, counts);
  const writing = book.status !== 'planning';
  const openLabel =
    sharedBy !== undefined ? 'Open Weave' : summary.hasData ? 'Open Plotweave' : 'Start Plotweave';
  return (
    <OpeningCard label={book.title} onOpen={onOpen} className="flex h-full flex-col gap-3">
      <div className="flex items-start justify-between gap-2">
        <h3 className="line-clamp-2 font-semibold">{book.title}</h3>
        {sharedBy !== undefined ? (
          <span className="rounded-full bg-muted px-2 py-0.5 text-xs">Co-Author</span>
        ) : (
          <BookStatusBadge status={book.status} />
        )}
      </div>
      <div className="flex flex-wrap gap-1 text-xs">
        {seriesName !== null && (
          <span className="rounded-full bg-primary/10 px-2 py-0.5 text-primary">{seriesName}</span>
        )}
        <span className="rounded-full border border-border px-2 py-0.5">
          {bookKindOf(book.book_type) === 'fiction' ? 'Fiction' : 'Non-Fiction'}
        </span>
      </div>
      <p className="text-sm text-muted-foreground">
        {sharedBy !== undefined
          ? `Shared by ${sharedBy}`
          : book.subtitle || `by ${book.author || 'Anonymous'}`}
      </p>
      <div className="flex justify-between text-sm">
        <span>Plotweave</span>
        <span className="text-muted-foreground">
          {summary.items > 0 ? `${formatCount(summary.items)} items` : 'Not started'}
        </span>
      </div>
      {writing && (
        <div className="space-y-1">
          <div className="flex justify-between text-sm">
            <span>Writing</span>
            <span className="text-muted-foreground">
              {formatCount(book.current_word_count)} / {formatCount(book.target_word_count)} words
            </span>
          </div>
          {book.target_word_count > 0 && (
            <ProgressBar
              percent={progressPercent(book.current_word_count, book.target_word_count)}
            />
          )}
        </div>
      )}
      {summary.hasData && summary.chips.length > 0 && (
        <ul className="flex flex-wrap gap-1 text-xs">
          {summary.chips.map((chip) => (
            <li key={chip.label} className="rounded-full bg-muted px-2 py-0.5">
              {formatCount(chip.count)} {chip.label}
            </li>
          ))}
        </ul>
      )}
      <div className="mt-auto flex gap-2" onClick={(event) => event.stopPropagation()}>
        <Button className="flex-1" onClick={onOpen}>
          {openLabel}
        </Button>
        {writing && sharedBy === undefined && (
          <Button variant="outline" onClick={onManuscript}>
            Manuscript
          </Button>
        )}
      </div>
    </OpeningCard>
  );
}
