import { describe, expect, it } from 'vitest';
import { bookShapeOf } from './bookShape';
import { makeChapter as chapter, makePart as part, makeSection } from './treeRows.testing';

const section = (id: string, chapter_id: string, word_count: number) =>
  makeSection(id, chapter_id, 0, word_count);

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
