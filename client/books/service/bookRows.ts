// The rows of the book feature as the client reads them. Columns the client never reads are left
// out; the backend service keeps the word totals, so they are read-only here.

export type BookType = 'fiction' | 'non-fiction';

export interface Book {
  id: string;
  user_id: string;
  title: string;
  subtitle: string | null;
  author: string | null;
  description: string | null;
  genre: string | null;
  book_type: BookType | null;
  status: string;
  series_id: string | null;
  series_order: number | null;
  is_series_primary: boolean;
  current_word_count: number;
  target_word_count: number;
  cover_image_url: string | null;
  metadata: Record<string, unknown> | null;
  is_public: boolean;
  created_at: string;
  updated_at: string;
}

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

export interface Part {
  id: string;
  book_id: string;
  title: string;
  order_index: number;
  target_word_count: number;
  word_count: number;
}

export interface Chapter {
  id: string;
  book_id: string;
  part_id: string | null;
  title: string;
  order_index: number;
  target_word_count: number;
  word_count: number;
  status: string | null;
}

/** A section as the tree lists it: never its text, which only the editor loads. */
export interface SectionListing {
  id: string;
  chapter_id: string;
  title: string;
  order_index: number;
  word_count: number;
  target_word_count: number;
  status: string | null;
}

export const sectionListingColumns =
  'id,chapter_id,title,order_index,word_count,target_word_count,status';

export type PlannerCounts = Record<
  | 'outline'
  | 'characters'
  | 'arcs'
  | 'locations'
  | 'timeline'
  | 'notes'
  | 'research'
  | 'concepts'
  | 'topics',
  number
>;

/** The author's display name: pen name, else full name, else "Unknown". */
export function displayName(
  profile: { pen_name?: string | null; full_name?: string | null } | undefined,
): string {
  return profile?.pen_name || profile?.full_name || 'Unknown';
}
