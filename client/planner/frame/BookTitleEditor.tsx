// The book's title in the planner's header, edited in place by the owner: a click opens it,
// Enter or leaving the field saves, Escape cancels; a blank or unchanged title is not saved.

import { useRef, useState } from 'react';
import { toast } from '../../core';
import { useUpdateBook, type Book } from '../../books';

export function BookTitleEditor({ book, canEdit }: { book: Book; canEdit: boolean }) {
  const [draft, setDraft] = useState<string | null>(null);
  // Enter closes the field, and the browser may then report it as left: save once.
  const closed = useRef(false);
  const update = useUpdateBook({
    onFailed: () =>
      toast({
        title: 'Error',
        description: 'Failed to update book title.',
        variant: 'destructive',
      }),
  });

  if (!canEdit) return <h1 className="truncate text-xl font-bold">{book.title}</h1>;
  if (draft === null) {
    return (
      <h1 className="truncate text-xl font-bold">
        <button
          type="button"
          className="max-w-full truncate rounded px-1 text-left hover:bg-muted"
          title="Click to edit the title"
          onClick={() => {
            closed.current = false;
            setDraft(book.title);
          }}
        >
          {book.title}
        </button>
      </h1>
    );
  }

  const finish = (save: boolean) => {
    if (closed.current) return;
    closed.current = true;
    const title = draft.trim();
    setDraft(null);
    if (!save || title === '' || title === book.title) return;
    update.mutate(
      { id: book.id, changes: { title } },
      {
        onSuccess: () =>
          toast({ title: 'Title updated', description: 'Book title has been saved.' }),
      },
    );
  };

  return (
    <input
      aria-label="Book title"
      autoFocus
      className="h-9 w-full max-w-md rounded-md border border-border bg-background px-2 text-xl font-bold"
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => finish(true)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') finish(true);
        if (event.key === 'Escape') finish(false);
      }}
    />
  );
}
