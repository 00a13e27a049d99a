import { describe, expect, it } from 'vitest';
import {
  ancestorsOf,
  firstSection,
  manuscriptOrder,
  nextOrderIndex,
  withWordTotals,
} from './treeLayout';
import { makeChapter, makePart, makeSection } from './treeRows.testing';

describe('nextOrderIndex', () => {
  it('starts at 0 and follows the highest index, gaps included', () => {
    expect(nextOrderIndex([])).toBe(0);
    expect(nextOrderIndex([0, 1, 7].map((order_index) => ({ order_index })))).toBe(8);
  });
});

describe('the manuscript order', () => {
  it('puts parts in order with their chapters, then the chapters outside any part', () => {
    const parts = [makePart('second', 5), makePart('first', 1), makePart('empty', 9)];
    const chapters = [
      makeChapter('loose-late', 8),
      makeChapter('second-b', 7, 'second'),
      makeChapter('loose-early', 0),
      makeChapter('first-a', 3, 'first'),
      makeChapter('second-a', 2, 'second'),
      makeChapter('orphan', 4, 'gone'),
    ];
    const order = manuscriptOrder(parts, chapters);
    expect(order.parts.map(({ part, chapters: held }) => [part.id, held.map((c) => c.id)])).toEqual(
      [
        ['first', ['first-a']],
        ['second', ['second-a', 'second-b']],
        ['empty', []],
      ],
    );
    expect(order.looseChapters.map((chapter) => chapter.id)).toEqual([
      'loose-early',
      'orphan',
      'loose-late',
    ]);
  });
});

describe('automatic selection', () => {
  const parts = [makePart('part', 0)];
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

  it('opens the first section in the manuscript’s order: parts before loose chapters', () => {
    expect(
      firstSection(
        parts,
        [...chapters, makeChapter('early', -1)],
        [...sections, makeSection('early-1', 'early', 0)],
      )?.id,
    ).toBe('first');
    expect(firstSection(parts, chapters, [])).toBeNull();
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
