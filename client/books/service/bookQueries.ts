// The single-book queries every book screen uses: the book row and the current user's flags.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { toast, useAuth } from '../../core';
import {
  noPermissions,
  permissionsOf,
  type BookPermissions,
  type BookRole,
} from '../permissions/bookPermissions';
import { bookKeys } from './bookKeys';
import type { Book, BookUpdate } from './bookRows';
import { bookService } from './bookService';

export function useBook(bookId: string) {
  return useQuery({
    queryKey: bookKeys.book(bookId),
    queryFn: () => bookService.getBook(bookId),
    enabled: bookId !== '',
  });
}

export interface BookAccess {
  role: BookRole;
  isOwner: boolean;
  permissions: BookPermissions;
  loading: boolean;
}

/** The role and flags of the signed-in user on a book; every flag is false while they load. */
export function useBookPermissions(bookId: string): BookAccess {
  const { user } = useAuth();
  const userId = user?.id ?? null;
  const query = useQuery({
    queryKey: bookKeys.permissions(bookId, userId ?? ''),
    queryFn: () => bookService.getBookWithRole(bookId, userId),
    enabled: bookId !== '' && userId !== null,
  });
  const role = query.data?.role ?? 'none';
  return {
    role,
    isOwner: query.data?.isOwner ?? false,
    permissions: query.data === undefined ? noPermissions : permissionsOf(role),
    loading: query.isPending && userId !== null,
  };
}

export function useUpdateBook(bookId: string) {
  const queryClient = useQueryClient();
  return useMutation({
    retry: false,
    mutationFn: (changes: BookUpdate) => bookService.updateBook(bookId, changes),
    onSuccess: (book: Book) => {
      queryClient.setQueryData(bookKeys.book(bookId), book);
      void queryClient.invalidateQueries({ queryKey: ['books'] });
    },
    onError: (error) =>
      toast({
        title: 'Error',
        description: error.message || 'Failed to update book metadata',
        variant: 'destructive',
      }),
  });
}
