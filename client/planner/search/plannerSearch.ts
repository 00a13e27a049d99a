// The planner's search: ten look-ups run together, one per kind of record, each at most ten
// rows whose text fields hold the typed text. Without a book it searches every book the user
// may plan; the service's access rule is what keeps the other books out.

import { useQuery } from '@tanstack/react-query';
import { answer, fromTable, logger, type TableName } from '../../core';
import { bookRecord } from '../../books';
import type { SectionId } from '../frame/plannerSections';
import { plannerKeys } from '../plannerKeys';
import { anyColumnContains } from './searchFilter';

export type HitKind =
  | 'character'
  | 'location'
  | 'arc'
  | 'beat'
  | 'timeline'
  | 'note'
  | 'outline'
  | 'research'
  | 'concept'
  | 'topic';

interface Lookup {
  kind: HitKind;
  heading: string;
  table: TableName;
  matched: string[];
  title: string;
  subtitle: string | null;
  section: SectionId | 'topics';
  /** Extra equality filters (the timeline's book events only). */
  only?: Record<string, string>;
}

// In the order the results are grouped.
export const lookups: Lookup[] = [
  {
    kind: 'character',
    heading: 'Characters',
    table: 'book_characters',
    matched: ['name', 'role', 'goals', 'personality'],
    title: 'name',
    subtitle: 'role',
    section: 'characters',
  },
  {
    kind: 'location',
    heading: 'Locations',
    table: 'book_locations',
    matched: ['name', 'description'],
    title: 'name',
    subtitle: 'location_type',
    section: 'world',
  },
  {
    kind: 'arc',
    heading: 'Plot Arcs',
    table: 'book_plot_arcs',
    matched: ['name', 'theme', 'description'],
    title: 'name',
    subtitle: 'arc_type',
    section: 'arcs',
  },
  {
    kind: 'beat',
    heading: 'Beats',
    table: 'book_arc_beats',
    matched: ['title', 'description'],
    title: 'title',
    subtitle: null,
    section: 'arcs',
  },
  {
    kind: 'timeline',
    heading: 'Timeline Events',
    table: 'timeline_events',
    matched: ['title', 'description'],
    title: 'title',
    subtitle: null,
    section: 'timeline',
    only: { scope: 'book' },
  },
  {
    kind: 'note',
    heading: 'Notes',
    table: 'book_notes',
    matched: ['title', 'body'],
    title: 'title',
    subtitle: 'category',
    section: 'notes',
  },
  {
    kind: 'outline',
    heading: 'Outline Items',
    table: 'book_outline_items',
    matched: ['title', 'summary'],
    title: 'title',
    subtitle: 'item_type',
    section: 'outline',
  },
  {
    kind: 'research',
    heading: 'Research Sources',
    table: 'book_research_sources',
    matched: ['title', 'author'],
    title: 'title',
    subtitle: 'author',
    section: 'research',
  },
  {
    kind: 'concept',
    heading: 'Key Concepts',
    table: 'book_key_concepts',
    matched: ['term', 'definition'],
    title: 'term',
    subtitle: 'category',
    section: 'concepts',
  },
  {
    kind: 'topic',
    heading: 'Topics',
    table: 'book_topics',
    matched: ['name', 'description'],
    title: 'name',
    subtitle: 'topic_type',
    section: 'topics',
  },
];

export interface SearchHit {
  kind: HitKind;
  id: string;
  bookId: string;
  title: string;
  /** The subtitle and the book's title joined by " • ", or the book's title alone. */
  detail: string;
  section: string;
}

export interface SearchAnswer {
  hits: SearchHit[];
  /** The headings of the kinds whose look-up failed. */
  failed: string[];
}

/** The section a hit opens; a kind without one opens the overview. */
export function sectionOfKind(kind: string): string {
  return lookups.find((lookup) => lookup.kind === kind)?.section ?? 'overview';
}

type Row = Record<string, unknown> & { id: string; book_id: string };

async function lookUp(lookup: Lookup, term: string, bookId: string | null): Promise<Row[]> {
  const columns = [
    'id',
    'book_id',
    lookup.title,
    ...(lookup.subtitle === null ? [] : [lookup.subtitle]),
  ];
  let query = fromTable(lookup.table).select(columns.join(','));
  if (bookId !== null) query = query.eq('book_id', bookId);
  for (const [column, value] of Object.entries(lookup.only ?? {})) query = query.eq(column, value);
  return ((await answer(query.or(anyColumnContains(lookup.matched, term)).limit(10))) ??
    []) as Row[];
}

export async function searchPlanner(term: string, bookId: string | null): Promise<SearchAnswer> {
  const settled = await Promise.allSettled(lookups.map((lookup) => lookUp(lookup, term, bookId)));
  const failed: string[] = [];
  const found: { lookup: Lookup; row: Row }[] = [];
  lookups.forEach((lookup, index) => {
    const result = settled[index];
    if (result === undefined) return;
    if (result.status === 'rejected') {
      logger.error(`Search of ${lookup.table} failed:`, result.reason);
      failed.push(lookup.heading);
    } else {
      for (const row of result.value) found.push({ lookup, row });
    }
  });
  const books = await bookRecord.getMany([...new Set(found.map(({ row }) => row.book_id))]);
  const titles = new Map(books.map((book) => [book.id, book.title]));
  const hits = found.map(({ lookup, row }) => {
    const subtitle = lookup.subtitle === null ? null : (row[lookup.subtitle] as string | null);
    const book = titles.get(row.book_id) ?? 'Unknown Book';
    return {
      kind: lookup.kind,
      id: row.id,
      bookId: row.book_id,
      title: String(row[lookup.title] ?? ''),
      detail: subtitle ? `${subtitle} • ${book}` : book,
      section: lookup.section,
    };
  });
  return { hits, failed };
}

export function usePlannerSearch(term: string, bookId: string | null) {
  const trimmed = term.trim();
  return useQuery({
    queryKey: plannerKeys.search(bookId ?? 'all', trimmed),
    queryFn: () => searchPlanner(trimmed, bookId),
    enabled: trimmed.length >= 2,
    staleTime: 30_000,
  });
}
