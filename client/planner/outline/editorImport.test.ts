import { describe, expect, it } from 'vitest';
import { editorImportStages, type Manuscript } from './editorImport';

const manuscript: Manuscript = {
  parts: [
    { id: 'p2', title: 'Return', order_index: 5 },
    { id: 'p1', title: 'Voyage', order_index: 1 },
  ],
  chapters: [
    { id: 'c2', title: 'Storm', order_index: 7, part_id: 'p1' },
    { id: 'c1', title: 'Harbour', order_index: 3, part_id: 'p1' },
    { id: 'c3', title: 'Home', order_index: 0, part_id: 'p2' },
    { id: 'c4', title: 'Afterword', order_index: 9, part_id: null },
    { id: 'c5', title: 'Lost part', order_index: 2, part_id: 'gone' },
  ],
  sections: [
    { id: 's2', title: 'Waves', order_index: 4, chapter_id: 'c2' },
    { id: 's1', title: 'Wind', order_index: 1, chapter_id: 'c2' },
    { id: 's3', title: 'Door', order_index: 0, chapter_id: 'c3' },
    { id: 's4', title: 'Stray', order_index: 0, chapter_id: 'gone' },
  ],
};

const brief = (rows: { title: string; order_index: number; parentNode: string | null }[]) =>
  rows.map((row) => [row.title, row.order_index, row.parentNode]);

describe('the outline made from the manuscript', () => {
  it('numbers each group in the manuscript’s order, roots after the outline’s own', () => {
    const [parts, chapters, scenes] = editorImportStages(manuscript, true, 3);
    expect(brief(parts)).toEqual([
      ['Voyage', 3, null],
      ['Return', 4, null],
    ]);
    // Chapters without a part in the manuscript (none, or one that is gone) follow the parts.
    expect(brief(chapters)).toEqual([
      ['Home', 0, 'p2'],
      ['Lost part', 5, null],
      ['Afterword', 6, null],
      ['Harbour', 0, 'p1'],
      ['Storm', 1, 'p1'],
    ]);
    // A section of a chapter that is not in the manuscript is left out.
    expect(brief(scenes)).toEqual([
      ['Door', 0, 'c3'],
      ['Wind', 0, 'c2'],
      ['Waves', 1, 'c2'],
    ]);
    expect(parts.map((row) => row.editor_node_id)).toEqual(['p1', 'p2']);
  });

  it.each([
    ['fiction', 'scene'],
    ['non-fiction', 'section'],
  ])('makes the sections of a %s book %s items', (kind, type) => {
    const [, , scenes] = editorImportStages(manuscript, kind === 'fiction', 0);
    expect(new Set(scenes.map((row) => row.item_type))).toEqual(new Set([type]));
  });
});
