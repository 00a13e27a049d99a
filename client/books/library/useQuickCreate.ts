// "Create Book" of the empty library: an untitled fiction book, made at once.

import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useRef } from 'react';
import { toast, toastFailure, useAuth } from '../../core';
import type { Book } from '../service/bookRows';
import { createBook, CreationAttempt } from '../service/createBook';

export function useQuickCreate(onCreated: (book: Book) => void) {
  const { user } = useAuth();
  const queryClient = useQueryClient();
  // Kept across a failure so that clicking again cannot make a second untitled book.
  const attempt = useRef(new CreationAttempt());
  return useMutation({
    retry: false,
    mutationFn: () =>
      createBook(
        user?.id ?? '',
        { title: 'Untitled Book', author: 'Anonymous', bookType: 'fiction' },
        attempt.current,
      ),
    onSuccess: ({ book }) => {
      attempt.current = new CreationAttempt();
      void queryClient.invalidateQueries({ queryKey: ['books'] });
      toast({ title: 'Book created!', description: 'Your new book project is ready.' });
      onCreated(book);
    },
    onError: (error) => toastFailure('The book was not created', error),
  });
}
