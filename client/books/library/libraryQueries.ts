// The library's three lists (owned books, shared books, pending invitations) and the operations
// the library runs on them, each reporting its own outcome.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { toast, toastFailure, useAuth, useDeleteRecord, useRecords } from '../../core';
import { bookRecord, ownedBookRecord, seriesRecord } from '../service/bookRecords';
import { bookKeys } from '../service/bookKeys';
import { bookService } from '../service/bookService';

// The library reads its lists on every visit: what it shows is either current or said to be old.
export function useOwnedBooks() {
  const { user } = useAuth();
  return useRecords(ownedBookRecord, user?.id ?? '', { readOnEveryVisit: true });
}

export function useSharedBooks() {
  const { user } = useAuth();
  return useQuery({
    queryKey: bookKeys.shared(user?.id ?? ''),
    queryFn: () => bookService.getSharedBooks(user?.id ?? ''),
    enabled: user !== null,
    refetchOnMount: 'always',
  });
}

export function usePendingInvitations() {
  const { user } = useAuth();
  const email = user?.email ?? '';
  return useQuery({
    queryKey: bookKeys.invitations(user?.id ?? ''),
    queryFn: () => bookService.getPendingInvitations(email),
    enabled: user !== null && email !== '',
  });
}

export function useUserSeries() {
  const { user } = useAuth();
  return useRecords(seriesRecord, user?.id ?? '');
}

function failureToast(what: string) {
  return (error: Error) => toastFailure(what, error);
}

export function useInvitationAnswers() {
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const userId = user?.id ?? '';
  const refresh = () => {
    void queryClient.invalidateQueries({ queryKey: bookKeys.invitations(userId) });
    void queryClient.invalidateQueries({ queryKey: bookKeys.shared(userId) });
  };
  const accept = useMutation({
    retry: false,
    mutationFn: bookService.acceptInvitation,
    onSuccess: () => {
      toast({ title: 'Invitation accepted', description: 'You now have access to this book.' });
      refresh();
    },
    onError: failureToast('Failed to accept invitation'),
  });
  const decline = useMutation({
    retry: false,
    mutationFn: bookService.declineInvitation,
    onSuccess: () => {
      toast({ title: 'Invitation declined', description: 'The invitation has been declined.' });
      refresh();
    },
    onError: failureToast('Failed to decline invitation'),
  });
  return { accept, decline };
}

export function useDeleteBook() {
  return useDeleteRecord(bookRecord, {
    alsoChanges: [['books']],
    onDone: () =>
      toast({ title: 'Book deleted', description: 'The book has been permanently removed.' }),
    onFailed: failureToast('Failed to delete book'),
  });
}
