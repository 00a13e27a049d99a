// The book feature's reads that are more than one record call: a book with the user's role on
// it, the books shared with the user, pending invitations, and the invitation
// answers. Stateless; each operation throws the backend service's error unless its comment says
// otherwise. Plain record reads and writes are the definitions of bookRecords.ts; creating a
// book is createBook.ts; the manuscript tree reads its sections through structureService.ts.

import { backendClient } from '../../core';
import { bookRoleOf, type BookRole } from '../permissions/bookPermissions';
import { bookRecord } from './bookRecords';
import { displayName, type Book, type PendingInvitation, type SharedBook } from './bookRows';

async function ownerNames(ownerIds: string[]): Promise<Map<string, string>> {
  const names = new Map<string, string>();
  if (ownerIds.length === 0) return names;
  const { data, error } = await backendClient()
    .from('profiles')
    .select('id,full_name,pen_name')
    .in('id', [...new Set(ownerIds)]);
  if (error) throw error;
  for (const profile of data ?? []) names.set(profile.id, displayName(profile));
  return names;
}

export const bookService = {
  async getMaxSeriesOrder(seriesId: string): Promise<number> {
    const { data, error } = await backendClient()
      .from('books')
      .select('series_order')
      .eq('series_id', seriesId)
      .not('series_order', 'is', null)
      .order('series_order', { ascending: false })
      .limit(1);
    if (error) throw error;
    const top = (data ?? [])[0];
    return top?.series_order ?? 0;
  },

  /** Without a signed-in user the role is "none". */
  async getBookWithRole(
    bookId: string,
    userId: string | null,
  ): Promise<{ book: Book; role: BookRole; isOwner: boolean }> {
    const book = await bookRecord.get(bookId);
    let collaboratorRole: string | null = null;
    if (userId !== null && userId !== book.user_id) {
      const { data, error } = await backendClient()
        .from('book_collaborators')
        .select('role')
        .eq('book_id', bookId)
        .eq('user_id', userId)
        .maybeSingle();
      if (error) throw error;
      collaboratorRole = data?.role ?? null;
    }
    const role = bookRoleOf(userId, book.user_id, collaboratorRole);
    return { book, role, isOwner: role === 'owner' };
  },

  async getSharedBooks(userId: string): Promise<SharedBook[]> {
    const client = backendClient();
    const { data: rows, error } = await client
      .from('book_collaborators')
      .select('book_id,role')
      .eq('user_id', userId)
      .neq('role', 'owner');
    if (error) throw error;
    const roles = new Map((rows ?? []).map((row) => [row.book_id, row.role ?? 'viewer']));
    if (roles.size === 0) return [];
    // A book the user owns is theirs, whatever a collaborator row says.
    const shared = (await bookRecord.getMany([...roles.keys()])).filter(
      (book) => book.user_id !== userId,
    );
    const names = await ownerNames(shared.map((book) => book.user_id));
    return shared.map((book) => ({
      ...book,
      role: roles.get(book.id) ?? 'viewer',
      owner_name: names.get(book.user_id) ?? 'Unknown',
    }));
  },

  async getPendingInvitations(email: string): Promise<PendingInvitation[]> {
    const client = backendClient();
    const { data, error } = await client
      .from('book_invitations')
      .select('id,book_id,role,created_at,expires_at')
      .eq('email', email.trim().toLowerCase())
      .eq('status', 'pending')
      .gt('expires_at', new Date().toISOString());
    if (error) throw error;
    const invitations = data ?? [];
    if (invitations.length === 0) return [];
    const { data: books, error: booksError } = await client
      .from('books')
      .select('id,title,user_id')
      .in('id', [...new Set(invitations.map((invitation) => invitation.book_id))]);
    if (booksError) throw booksError;
    const bookById = new Map((books ?? []).map((book) => [book.id, book]));
    const names = await ownerNames([...bookById.values()].map((book) => book.user_id));
    return invitations.map((invitation) => {
      const book = bookById.get(invitation.book_id);
      return {
        ...invitation,
        book_title: book?.title || 'Untitled',
        owner_name: book === undefined ? 'Unknown' : (names.get(book.user_id) ?? 'Unknown'),
      };
    });
  },

  /** The backend service checks the invitation and writes the collaborator row in one step. */
  async acceptInvitation(invitationId: string): Promise<void> {
    const { error } = await backendClient().rpc('accept_book_invitation', {
      p_invitation_id: invitationId,
    });
    if (error) throw error;
  },

  async declineInvitation(invitationId: string): Promise<void> {
    const { error } = await backendClient()
      .from('book_invitations')
      .update({ status: 'declined' })
      .eq('id', invitationId);
    if (error) throw error;
  },
};
