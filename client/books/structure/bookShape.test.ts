import { describe, expect, it } from 'vitest';
import type { Chapter, Part, SectionListing } from '../service/bookRows';
import { bookShapeOf } from './bookShape';

const part = (id: string, order_index: number): Part => ({
  id,
  book_id: 'b',
  title: id,
  order_index,
  target_word_count: 0,
  word_count: 0,
});
const chapter = (id: string, order_index: number, part_id: string | null = null): Chapter => ({
  id,
  book_id: 'b',
  part_id,
  title: id,
  order_index,
  target_word_count: 0,
  word_count: 0,
  status: 'draft',
});
const section = (id: string, chapter_id: string, word_count: number): SectionListing => ({
  id,
  chapter_id,
  title: id,
  order_index: 0,
  word_count,
  target_word_count: 0,
  status: 'draft',
});

describe('what a book holds', () => {
  it('names the first chapter of the first part, before a chapter outside parts listed earlier', () => {
    const shape = bookShapeOf(
      [part('p', 0)],
      [chapter('loose', 0), chapter('in-part', 5, 'p')],
      [section('s1', 'loose', 0), section('s2', 'in-part', 0)],
    );
    expect(shape).toEqual({
      parts: 1,
      chapters: 2,
      sections: 2,
      written: false,
      firstChapterId: 'in-part',
    });
  });

  it('counts a book as written once one section has a word', () => {
    const chapters = [chapter('c', 0)];
    expect(bookShapeOf([], chapters, [section('s', 'c', 1)]).written).toBe(true);
    expect(bookShapeOf([], [], []).firstChapterId).toBeNull();
  });
});
