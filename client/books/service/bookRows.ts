// The rows of the book feature as the client reads them, from the generated table types.
// The backend service keeps the word totals, so they are read-only here.

import type { Tables } from '../../core';

export type BookType = 'fiction' | 'non-fiction';

/** The book row, with the two columns whose shape the client relies on narrowed. */
export type Book = Omit<Tables<'books'>, 'book_type' | 'metadata'> & {
  book_type: BookType | null;
  metadata: Record<string, unknown> | null;
};

/** The columns the settings dialog writes. */
export type BookUpdate = Partial<
  Pick<
    Book,
    | 'title'
    | 'subtitle'
    | 'author'
    | 'description'
    | 'genre'
    | 'book_type'
    | 'status'
    | 'target_word_count'
    | 'cover_image_url'
  >
>;

export interface CollaboratorSummary {
  user_id: string;
  role: string;
}

export interface OwnedBook extends Book {
  book_collaborators: CollaboratorSummary[];
}

export interface SharedBook extends Book {
  role: string;
  owner_name: string;
}

export interface PendingInvitation {
  id: string;
  book_id: string;
  book_title: string;
  owner_name: string;
  role: string;
  created_at: string;
  expires_at: string;
}

export interface Series {
  id: string;
  name: string;
}

export type Part = Pick<
  Tables<'parts'>,
  'id' | 'book_id' | 'title' | 'order_index' | 'target_word_count' | 'word_count'
>;

export const chapterColumns =
  'id,book_id,part_id,title,order_index,target_word_count,word_count,status';

export type Chapter = Pick<
  Tables<'chapters'>,
  | 'id'
  | 'book_id'
  | 'part_id'
  | 'title'
  | 'order_index'
  | 'target_word_count'
  | 'word_count'
  | 'status'
>;

/** A section as the tree lists it: never its text, which only the editor loads. */
export type SectionListing = Pick<
  Tables<'sections'>,
  'id' | 'chapter_id' | 'title' | 'order_index' | 'word_count' | 'target_word_count' | 'status'
>;

export const sectionListingColumns =
  'id,chapter_id,title,order_index,word_count,target_word_count,status';

/** The author's display name: pen name, else full name, else "Unknown". */
export function displayName(
  profile: { pen_name?: string | null; full_name?: string | null } | undefined,
): string {
  return profile?.pen_name || profile?.full_name || 'Unknown';
}
