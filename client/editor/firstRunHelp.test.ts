import { describe, expect, it } from 'vitest';
import type { BookShape } from '../books';
import { tourSteps } from './EditorTour';
import { emptyEditorSteps, opensTheBook } from './firstRunHelp';

const makeShape = (shape: Partial<BookShape> = {}): BookShape => ({
  parts: 0,
  chapters: 0,
  sections: 0,
  written: false,
  firstChapterId: null,
  ...shape,
});

describe('the steps shown before a section is open', () => {
  it.each([
    { name: 'an empty book', shape: {}, titles: ['Add a chapter'] },
    { name: 'a book of parts only', shape: { parts: 2 }, titles: ['Add a chapter'] },
    {
      name: 'chapters without sections',
      shape: { chapters: 2 },
      titles: ['Give a chapter a section'],
    },
    {
      name: 'chapters outside parts',
      shape: { chapters: 2, sections: 3 },
      titles: ['Click on a section'],
    },
    {
      name: 'chapters in parts',
      shape: { parts: 1, chapters: 2, sections: 3 },
      titles: ['Expand a part', 'Click on a section'],
    },
  ])('for $name: $titles', ({ shape, titles }) => {
    expect(emptyEditorSteps(makeShape(shape)).map((step) => step.title)).toEqual(titles);
  });

  it('mentions adding inside a part only when there is one', () => {
    expect(emptyEditorSteps(makeShape())[0]?.text).not.toMatch(/inside a part/);
    expect(emptyEditorSteps(makeShape({ parts: 1 }))[0]?.text).toMatch(/inside a part/);
  });
});

describe('the first-chapter encouragement', () => {
  const fresh = makeShape({ chapters: 3, sections: 3, firstChapterId: 'c1' });
  it.each([
    { name: 'the first chapter of an unwritten book', shape: fresh, chapter: 'c1', shown: true },
    { name: 'the third chapter of an unwritten book', shape: fresh, chapter: 'c3', shown: false },
    {
      name: 'the first chapter once words are written elsewhere',
      shape: { ...fresh, written: true },
      chapter: 'c1',
      shown: false,
    },
    { name: 'a book still being read', shape: null, chapter: 'c1', shown: false },
  ])('is shown on $name: $shown', ({ shape, chapter, shown }) => {
    expect(opensTheBook(shape, chapter)).toBe(shown);
  });
});

describe('the editor tour', () => {
  const targets = (parts: number, chapters: number) =>
    tourSteps({ parts, chapters }).map((step) => step.target);

  it('points at the tree only when it lists something', () => {
    expect(targets(0, 0)).not.toContain('#tour-tree-items');
    expect(targets(0, 1)).toContain('#tour-tree-items');
    expect(targets(1, 0)).toContain('#tour-tree-items');
  });
});
