// Small tree rows for tests: each named by its id, in no part, with no goal and no words unless
// said.

import type { Chapter, Part, SectionListing } from '../service/bookRows';

export const makePart = (id: string, order_index: number): Part => ({
  id,
  book_id: 'book',
  title: id,
  order_index,
  target_word_count: 0,
  word_count: 0,
});

export const makeChapter = (
  id: string,
  order_index: number,
  part_id: string | null = null,
): Chapter => ({
  id,
  book_id: 'book',
  part_id,
  title: id,
  order_index,
  target_word_count: 0,
  word_count: 0,
  status: 'draft',
});

export const makeSection = (
  id: string,
  chapter_id: string,
  order_index: number,
  word_count = 0,
): SectionListing => ({
  id,
  chapter_id,
  title: id,
  order_index,
  word_count,
  target_word_count: 0,
  status: 'draft',
});
