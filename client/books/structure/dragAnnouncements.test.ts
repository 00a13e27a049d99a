import { describe, expect, it } from 'vitest';
import { placeText } from './dragAnnouncements';
import type { DropTarget, TreeNodeRef } from './reorder';

const titleOf = (node: TreeNodeRef) => `${node.id} title`;
const chapter: TreeNodeRef = { kind: 'chapter', id: 'c1', parentId: null };

describe('what a drag says about the place under it', () => {
  it.each([
    { target: { kind: 'part', id: 'p1', parentId: null }, text: 'last in part "p1 title"' },
    { target: { kind: 'chapter', id: 'c2', parentId: 'p1' }, text: 'next to chapter "c2 title"' },
    { target: { kind: 'loose-chapters-end' }, text: 'after the chapters outside any part' },
    {
      target: { kind: 'section', id: 's1', parentId: 'c2' },
      text: 'nowhere: section "s1 title" does not take it',
    },
  ] as { target: DropTarget; text: string }[])(
    'a chapter over $target.kind: $text',
    ({ target, text }) => {
      expect(placeText(chapter, target, titleOf)).toBe(text);
    },
  );

  it('says a section cannot go outside parts', () => {
    const section: TreeNodeRef = { kind: 'section', id: 's1', parentId: 'c1' };
    expect(placeText(section, { kind: 'loose-chapters-end' }, titleOf)).toBe(
      'nowhere: only chapters go outside parts',
    );
  });
});
