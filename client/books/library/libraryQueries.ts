// The library's three lists (owned books, shared books, pending invitations) and the operations
// the library runs on them, each reporting its own outcome.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { toast, useAuth, useDeleteRecord, useRecords } from '../../core';
import { bookRecord, ownedBookRecord, seriesRecord } from '../service/bookRecords';
import { bookKeys } from '../service/bookKeys';
import { bookService } from '../service/bookService';

export function useOwnedBooks() {
  const { user } = useAuth();
  return useRecords(ownedBookRecord, user?.id ?? '');
}

export function useSharedBooks() {
  const { user } = useAuth();
  return useQuery({
    queryKey: bookKeys.shared(user?.id ?? ''),
    queryFn: () => bookService.getSharedBooks(user?.id ?? ''),
    enabled: user !== null,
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

function failureToast(fallback: string) {
  return (error: Error) =>
    toast({ title: 'Error', description: error.message || fallback, variant: 'destructive' });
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
