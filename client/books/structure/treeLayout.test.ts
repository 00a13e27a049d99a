import { describe, expect, it } from 'vitest';
import type { Chapter, SectionListing } from '../service/bookRows';
import { ancestorsOf, firstSection, nextOrderIndex, withWordTotals } from './treeLayout';

const makeChapter = (id: string, order_index: number, part_id: string | null = null): Chapter => ({
  id,
  book_id: 'book',
  part_id,
  title: id,
  order_index,
  target_word_count: 0,
  word_count: 0,
  status: 'draft',
});
const makeSection = (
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

describe('nextOrderIndex', () => {
  it('starts at 0 and follows the highest index, gaps included', () => {
    expect(nextOrderIndex([])).toBe(0);
    expect(nextOrderIndex([0, 1, 7].map((order_index) => ({ order_index })))).toBe(8);
  });
});

describe('automatic selection', () => {
  const chapters = [
    makeChapter('in-part', 1, 'part'),
    makeChapter('empty', 0),
    makeChapter('late', 2),
  ];
  const sections = [
    makeSection('late-1', 'late', 0),
    makeSection('second', 'in-part', 1),
    makeSection('first', 'in-part', 0),
  ];

  it('opens the first section of the first chapter with sections, whatever its part', () => {
    expect(firstSection(chapters, sections)?.id).toBe('first');
    expect(firstSection(chapters, [])).toBeNull();
  });

  it('expands the selected section’s chapter and that chapter’s part', () => {
    expect(ancestorsOf('second', chapters, sections)).toEqual(['in-part', 'part']);
    expect(ancestorsOf('late-1', chapters, sections)).toEqual(['late']);
  });
});

describe('word totals', () => {
  it('sums sections into chapters and chapters into parts, over stale stored totals', () => {
    const stale = { word_count: 999 };
    const parts = [
      { id: 'p1', book_id: 'book', title: 'One', order_index: 0, target_word_count: 0, ...stale },
      { id: 'p2', book_id: 'book', title: 'Two', order_index: 1, target_word_count: 0, ...stale },
    ];
    const chapters = [
      { ...makeChapter('c1', 0, 'p1'), ...stale },
      { ...makeChapter('c2', 1, 'p1'), ...stale },
      { ...makeChapter('loose', 2), ...stale },
    ];
    const sections = [
      makeSection('a', 'c1', 0, 47),
      makeSection('b', 'c1', 1, 8),
      makeSection('c', 'c2', 0, 5),
      makeSection('d', 'loose', 0, 3),
    ];

    const totals = withWordTotals(parts, chapters, sections);

    expect(totals.chapters.map((chapter) => chapter.word_count)).toEqual([55, 5, 3]);
    expect(totals.parts.map((part) => part.word_count)).toEqual([60, 0]);
  });
});
