// The book service: reads and writes of books, the library's lists and invitations, over the
// shared backend client. Stateless; each operation throws the backend service's error unless its
// comment says otherwise. Creating a book is createBook.ts; the manuscript tree is structureService.ts.

import { backendClient, logger } from '../../core';
import { bookRoleOf, type BookRole } from '../permissions/bookPermissions';
import {
  displayName,
  type Book,
  type BookUpdate,
  type OwnedBook,
  type PendingInvitation,
  type PlannerCounts,
  type Series,
  type SharedBook,
} from './bookRows';

const plannerCountNames: (keyof PlannerCounts)[] = [
  'outline',
  'characters',
  'arcs',
  'locations',
  'timeline',
  'notes',
  'research',
  'concepts',
  'topics',
];

interface ProfileName {
  id: string;
  full_name: string | null;
  pen_name: string | null;
}

async function ownerNames(ownerIds: string[]): Promise<Map<string, string>> {
  const names = new Map<string, string>();
  if (ownerIds.length === 0) return names;
  const { data, error } = await backendClient()
    .from('profiles')
    .select('id,full_name,pen_name')
    .in('id', [...new Set(ownerIds)]);
  if (error) throw error;
  for (const profile of (data ?? []) as ProfileName[]) names.set(profile.id, displayName(profile));
  return names;
}

export const bookService = {
  async getUserBooks(userId: string): Promise<Book[]> {
    const { data, error } = await backendClient()
      .from('books')
      .select('*')
      .eq('user_id', userId)
      .order('updated_at', { ascending: false });
    if (error) throw error;
    return (data ?? []) as Book[];
  },

  async getBook(bookId: string): Promise<Book> {
    const { data, error } = await backendClient()
      .from('books')
      .select('*')
      .eq('id', bookId)
      .maybeSingle();
    if (error) throw error;
    if (data === null) throw new Error('Book not found');
    return data as Book;
  },

  async updateBook(bookId: string, changes: BookUpdate): Promise<Book> {
    const { data, error } = await backendClient()
      .from('books')
      .update(changes)
      .eq('id', bookId)
      .select('*')
      .single();
    if (error) throw error;
    return data as Book;
  },

  /** The backend service removes everything that belongs to the book with it. */
  async deleteBook(bookId: string): Promise<void> {
    const { error } = await backendClient().from('books').delete().eq('id', bookId);
    if (error) throw error;
  },

  activateBook(bookId: string): Promise<Book> {
    return bookService.updateBook(bookId, { status: 'draft' });
  },

  async getMaxSeriesOrder(seriesId: string): Promise<number> {
    const { data, error } = await backendClient()
      .from('books')
      .select('series_order')
      .eq('series_id', seriesId)
      .not('series_order', 'is', null)
      .order('series_order', { ascending: false })
      .limit(1);
    if (error) throw error;
    const top = (data ?? [])[0] as { series_order: number } | undefined;
    return top?.series_order ?? 0;
  },

  /** Without a signed-in user the role is "none". */
  async getBookWithRole(
    bookId: string,
    userId: string | null,
  ): Promise<{ book: Book; role: BookRole; isOwner: boolean }> {
    const book = await bookService.getBook(bookId);
    let collaboratorRole: string | null = null;
    if (userId !== null && userId !== book.user_id) {
      const { data, error } = await backendClient()
        .from('book_collaborators')
        .select('role')
        .eq('book_id', bookId)
        .eq('user_id', userId)
        .maybeSingle();
      if (error) throw error;
      collaboratorRole = (data as { role: string } | null)?.role ?? null;
    }
    const role = bookRoleOf(userId, book.user_id, collaboratorRole);
    return { book, role, isOwner: role === 'owner' };
  },

  /** Never throws: the counts are decoration, so a failure gives an empty map. */
  async getPlannerCounts(bookIds: string[]): Promise<Map<string, PlannerCounts>> {
    const counts = new Map<string, PlannerCounts>();
    if (bookIds.length === 0) return counts;
    const { data, error } = await backendClient().rpc('get_planner_counts_batch', {
      _book_ids: bookIds,
    });
    if (error) {
      logger.error('Error fetching batch planner counts:', error);
      return counts;
    }
    const byBook = (data ?? {}) as Record<string, Partial<Record<keyof PlannerCounts, number>>>;
    for (const [bookId, stored] of Object.entries(byBook)) {
      const entry = {} as PlannerCounts;
      for (const name of plannerCountNames) entry[name] = stored[name] ?? 0;
      counts.set(bookId, entry);
    }
    return counts;
  },

  async getOwnedBooksWithCollabs(userId: string): Promise<OwnedBook[]> {
    const { data, error } = await backendClient()
      .from('books')
      .select('*,book_collaborators(user_id,role)')
      .eq('user_id', userId)
      .order('updated_at', { ascending: false });
    if (error) throw error;
    return (data ?? []) as OwnedBook[];
  },

  async getSharedBooks(userId: string): Promise<SharedBook[]> {
    const client = backendClient();
    const { data: rows, error } = await client
      .from('book_collaborators')
      .select('book_id,role')
      .eq('user_id', userId)
      .neq('role', 'owner');
    if (error) throw error;
    const roles = new Map(
      ((rows ?? []) as { book_id: string; role: string | null }[]).map((row) => [
        row.book_id,
        row.role ?? 'viewer',
      ]),
    );
    if (roles.size === 0) return [];
    const { data: books, error: booksError } = await client
      .from('books')
      .select('*')
      .in('id', [...roles.keys()])
      .neq('user_id', userId)
      .order('updated_at', { ascending: false });
    if (booksError) throw booksError;
    const shared = (books ?? []) as Book[];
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
    const invitations = (data ?? []) as Omit<PendingInvitation, 'book_title' | 'owner_name'>[];
    if (invitations.length === 0) return [];
    const { data: books, error: booksError } = await client
      .from('books')
      .select('id,title,user_id')
      .in('id', [...new Set(invitations.map((invitation) => invitation.book_id))]);
    if (booksError) throw booksError;
    const bookById = new Map(
      ((books ?? []) as { id: string; title: string | null; user_id: string }[]).map((book) => [
        book.id,
        book,
      ]),
    );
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

  async getUserSeries(userId: string): Promise<Series[]> {
    const { data, error } = await backendClient()
      .from('series')
      .select('id,name')
      .eq('user_id', userId)
      .order('name');
    if (error) throw error;
    return (data ?? []) as Series[];
  },
};
