// Creating a book from the dialog: the write, its notice, the analytics events and the refresh
// of every list a new book appears in. The caller keeps one CreationAttempt per book it means to
// make, so pressing "Create Book" again after an error finishes that book instead of adding one.

import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useNavigate } from 'react-router-dom';
import { analytics, toast, toastFailure, useAuth } from '../../core';
import {
  createBook,
  type CreateBookInput,
  type CreatedBook,
  type CreationAttempt,
} from '../service/createBook';

function createdDescription(input: CreateBookInput, created: CreatedBook): string {
  if (created.missingTemplateItems.length > 0) {
    return `Your new book has been created, but these template items could not be added: ${created.missingTemplateItems.join(', ')}`;
  }
  if (input.applyTemplate !== undefined && input.bookType === 'fiction') {
    return 'Your new book has been created with template items';
  }
  if (input.seriesId !== undefined || input.createNewSeries !== undefined) {
    return 'Your new book has been created and added to the series';
  }
  return 'Your new book has been created';
}

export function useCreateBook() {
  const { user } = useAuth();
  const navigate = useNavigate();
  const queryClient = useQueryClient();

  const mutation = useMutation({
    retry: false,
    mutationFn: ({ input, attempt }: { input: CreateBookInput; attempt: CreationAttempt }) =>
      createBook(user?.id ?? '', input, attempt),
    onSuccess: (created, { input }) => {
      toast({ title: 'Book created', description: createdDescription(input, created) });
      const firstBook = created.book.metadata?.is_first_project === true;
      analytics().track('book_created', {
        book_type: input.bookType,
        template_applied: input.applyTemplate !== undefined && input.bookType === 'fiction',
        series_linked: input.seriesId !== undefined || input.createNewSeries !== undefined,
        first_book: firstBook,
      });
      if (firstBook) analytics().track('first_manuscript_created', { book_type: input.bookType });
      if (input.createNewSeries !== undefined) analytics().track('series_created', {});
      void queryClient.invalidateQueries({ queryKey: ['books'] });
      void queryClient.invalidateQueries({ queryKey: ['series'] });
      void queryClient.invalidateQueries({ queryKey: ['planner', created.book.id] });
    },
    onError: (error) => {
      toastFailure('The book was not created', error);
      // A failure whose answer was lost may still have stored the book; let the lists show it.
      void queryClient.invalidateQueries({ queryKey: ['books'] });
    },
  });

  /** Resolves to the new book, or null when nothing was made (no user, or a failure shown). */
  const create = async (
    input: CreateBookInput,
    attempt: CreationAttempt,
  ): Promise<CreatedBook | null> => {
    if (user === null) {
      void navigate('/login');
      return null;
    }
    try {
      return await mutation.mutateAsync({ input, attempt });
    } catch {
      return null;
    }
  };

  return { create, creating: mutation.isPending };
}
