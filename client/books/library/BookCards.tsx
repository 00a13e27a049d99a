// The library's cards: an owned book (with its owner's actions) and a book shared with the user.

import { Settings, Trash2 } from 'lucide-react';
import { Button, Card, OpeningCard, ProgressBar, progressPercent, wordFigure } from '../../core';
import type { OwnedBook, SharedBook } from '../service/bookRows';
import { StatusBadge } from '../structure/StatusBadge';

function WordProgress({ current, target }: { current: number; target: number }) {
  return (
    <div className="space-y-1">
      <div className="flex justify-between text-sm">
        <span>Progress</span>
        <span className="text-muted-foreground">{wordFigure(current, target)}</span>
      </div>
      {target > 0 && <ProgressBar percent={progressPercent(current, target)} />}
    </div>
  );
}

export function OwnedBookCard({
  book,
  onOpen,
  onDelete,
  onSettings,
}: {
  book: OwnedBook;
  onOpen: () => void;
  onDelete: () => void;
  onSettings: () => void;
}) {
  const collaborators = book.book_collaborators.length;
  return (
    <OpeningCard label={book.title} onOpen={onOpen} className="space-y-3">
      <div className="flex items-start justify-between gap-2">
        <h3 className="line-clamp-2 font-semibold">{book.title}</h3>
        {/* The card's actions do not open the book. */}
        <div className="flex items-center gap-1" onClick={(event) => event.stopPropagation()}>
          <StatusBadge status={book.status} />
          <Button variant="ghost" size="icon" aria-label="Book settings" onClick={onSettings}>
            <Settings aria-hidden className="size-4" />
          </Button>
          <Button variant="ghost" size="icon" aria-label="Delete book" onClick={onDelete}>
            <Trash2 aria-hidden className="size-4" />
          </Button>
        </div>
      </div>
      {book.author && <p className="text-sm text-muted-foreground">by {book.author}</p>}
      {collaborators > 1 && (
        <p className="text-sm text-muted-foreground">{collaborators} collaborators</p>
      )}
      <WordProgress current={book.current_word_count} target={book.target_word_count} />
    </OpeningCard>
  );
}

export function SharedBookCard({ book, onOpen }: { book: SharedBook; onOpen: () => void }) {
  const viewer = book.role === 'viewer';
  return (
    <Card className="space-y-3">
      <div className="flex items-start justify-between gap-2">
        <h3 className="line-clamp-2 font-semibold">{book.title}</h3>
        <span className="rounded-full bg-muted px-2 py-0.5 text-xs">
          {viewer ? 'Viewer' : 'Editor'}
        </span>
      </div>
      {book.author && <p className="text-sm text-muted-foreground">by {book.author}</p>}
      <p className="text-sm text-muted-foreground">Shared by {book.owner_name}</p>
      <WordProgress current={book.current_word_count} target={book.target_word_count} />
      <Button className="w-full" variant="outline" onClick={onOpen}>
        {viewer ? 'Read Book' : 'Open Editor'}
      </Button>
    </Card>
  );
}
