// The single-book queries every book screen uses: the book row and the current user's flags.

import { useQuery } from '@tanstack/react-query';
import { toastFailure, useAuth, useRecord, useSaveRecord } from '../../core';
import {
  noPermissions,
  permissionsOf,
  type BookPermissions,
  type BookRole,
} from '../permissions/bookPermissions';
import { bookKeys } from './bookKeys';
import { bookService } from './bookService';
import { bookRecord } from './bookRecords';

export function useBook(bookId: string) {
  return useRecord(bookRecord, bookId);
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

/**
 * Saves changes to a book (`{ id, changes }`); the library's lists show them afterwards. A
 * failure is toasted as a failed metadata update unless `onFailed` says otherwise.
 */
export function useUpdateBook(options: { onFailed?: (error: Error) => void } = {}) {
  return useSaveRecord(bookRecord, {
    alsoChanges: [['books']],
    onFailed:
      options.onFailed ?? ((error) => toastFailure('The book settings were not saved', error)),
  });
}
