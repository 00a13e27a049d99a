// Deleting a book asks for its title typed exactly, since everything in the book goes with it.

import * as AlertDialog from '@radix-ui/react-alert-dialog';
import { useState } from 'react';
import { Button } from '../../core';
import type { Book } from '../service/bookRows';
import { useDeleteBook } from './libraryQueries';

export function DeleteBookDialog({ book, onClose }: { book: Book | null; onClose: () => void }) {
  return (
    <AlertDialog.Root open={book !== null} onOpenChange={(open) => !open && onClose()}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <AlertDialog.Content className="fixed top-1/2 left-1/2 z-50 w-[90vw] max-w-md -translate-x-1/2 -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6 text-card-foreground shadow-lg">
          {book !== null && <DeleteForm key={book.id} book={book} onClose={onClose} />}
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}

function DeleteForm({ book, onClose }: { book: Book; onClose: () => void }) {
  const [typed, setTyped] = useState('');
  const remove = useDeleteBook();
  const deleting = remove.isPending;
  return (
    <>
      <AlertDialog.Title className="text-lg font-semibold">
        Delete "{book.title}"?
      </AlertDialog.Title>
      <AlertDialog.Description className="text-sm text-muted-foreground">
        This action cannot be undone. This will permanently delete your book, including all
        chapters, characters, and notes.
      </AlertDialog.Description>
      <label className="block space-y-1.5 text-sm">
        <span>
          To confirm, type <strong>{book.title}</strong> below:
        </span>
        <input
          className="h-10 w-full rounded-md border border-border bg-background px-3"
          placeholder={book.title}
          value={typed}
          disabled={deleting}
          onChange={(event) => setTyped(event.target.value)}
        />
      </label>
      <div className="flex justify-end gap-2">
        <Button variant="outline" disabled={deleting} onClick={onClose}>
          Cancel
        </Button>
        <Button
          variant="destructive"
          disabled={deleting || typed !== book.title}
          onClick={() => remove.mutate(book.id, { onSuccess: onClose })}
        >
          {deleting ? 'Deleting...' : 'Delete Book'}
        </Button>
      </div>
    </>
  );
}
