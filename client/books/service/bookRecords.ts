// The record types of the book feature: books (one row, the owner's list with its collaborators,
// the owner's series) and the manuscript tree (parts, chapters, section listings), with the
// cache keys the rest of the client and the planner share.

import { defineRecord } from '../../core';
import { bookKeys } from './bookKeys';
import {
  chapterColumns,
  sectionListingColumns,
  type Book,
  type Chapter,
  type OwnedBook,
  type Part,
  type SectionListing,
  type Series,
} from './bookRows';

const newestFirst = [{ column: 'updated_at', ascending: false }] as const;
const inOrder = [{ column: 'order_index' }] as const;

export const bookRecord = defineRecord<'books', Book>({
  table: 'books',
  parentKey: 'user_id',
  order: newestFirst,
  rowKey: bookKeys.book,
  notFound: 'Book not found',
});

/** The library's list of the owner's books, each with who else may work on it. */
export const ownedBookRecord = defineRecord<'books', OwnedBook>({
  table: 'books',
  parentKey: 'user_id',
  select: '*,book_collaborators(user_id,role)',
  order: newestFirst,
  listKey: bookKeys.owned,
});

export const seriesRecord = defineRecord<'series', Series>({
  table: 'series',
  parentKey: 'user_id',
  select: 'id,name',
  order: [{ column: 'name' }],
  listKey: bookKeys.series,
});

export const partRecord = defineRecord<'parts', Part>({
  table: 'parts',
  parentKey: 'book_id',
  order: inOrder,
  listKey: bookKeys.parts,
});

export const chapterRecord = defineRecord<'chapters', Chapter>({
  table: 'chapters',
  parentKey: 'book_id',
  select: chapterColumns,
  order: inOrder,
  listKey: bookKeys.chapters,
});

/** Listed under chapters; a book's sections are those of its chapters (structureService). */
export const sectionListingRecord = defineRecord<'sections', SectionListing>({
  table: 'sections',
  parentKey: 'chapter_id',
  select: sectionListingColumns,
  order: inOrder,
});
