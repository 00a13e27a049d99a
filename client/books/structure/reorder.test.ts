import { describe, expect, it } from 'vitest';
import { planDrop, type DropTarget, type TreeNodeRef } from './reorder';

const part = (id: string): TreeNodeRef => ({ kind: 'part', id, parentId: null });
const chapter = (id: string, parentId: string | null): TreeNodeRef => ({
  kind: 'chapter',
  id,
  parentId,
});
const section = (id: string, parentId: string): TreeNodeRef => ({ kind: 'section', id, parentId });

const parts = ['p1', 'p2', 'p3', 'p4'].map((id) => ({ id, parentId: null }));
const chapters = [
  { id: 'a1', parentId: 'A' },
  { id: 'b1', parentId: 'B' },
  { id: 'a2', parentId: 'A' },
  { id: 'b2', parentId: 'B' },
  { id: 'b3', parentId: 'B' },
  { id: 'loose', parentId: null },
];
const sections = [
  { id: 's1', parentId: 'c1' },
  { id: 's2', parentId: 'c1' },
  { id: 't1', parentId: 'c2' },
];

describe('planDrop', () => {
  it.each([
    {
      name: 'the first of four parts dropped on the third ends after it',
      dragged: part('p1'),
      target: part('p3'),
      siblings: parts,
      expected: {
        kind: 'part',
        moved: false,
        parentId: null,
        writes: [
          { id: 'p2', order_index: 0 },
          { id: 'p3', order_index: 1 },
          { id: 'p1', order_index: 2 },
          { id: 'p4', order_index: 3 },
        ],
      },
    },
    {
      name: 'a part moved up lands before its target',
      dragged: part('p4'),
      target: part('p2'),
      siblings: parts,
      expected: {
        kind: 'part',
        moved: false,
        parentId: null,
        writes: [
          { id: 'p1', order_index: 0 },
          { id: 'p4', order_index: 1 },
          { id: 'p2', order_index: 2 },
          { id: 'p3', order_index: 3 },
        ],
      },
    },
    {
      name: 'a chapter of part A dropped on the second chapter of B joins B before it; A is not renumbered',
      dragged: chapter('a1', 'A'),
      target: chapter('b2', 'B'),
      siblings: chapters,
      expected: {
        kind: 'chapter',
        moved: true,
        parentId: 'B',
        writes: [
          { id: 'b1', order_index: 0 },
          { id: 'a1', order_index: 1, parentId: 'B' },
          { id: 'b2', order_index: 2 },
          { id: 'b3', order_index: 3 },
        ],
      },
    },
    {
      name: 'a chapter dropped on a part-less chapter leaves its part',
      dragged: chapter('b3', 'B'),
      target: chapter('loose', null),
      siblings: chapters,
      expected: {
        kind: 'chapter',
        moved: true,
        parentId: null,
        writes: [
          { id: 'b3', order_index: 0, parentId: null },
          { id: 'loose', order_index: 1 },
        ],
      },
    },
    {
      name: 'a section dropped on a section of another chapter moves there',
      dragged: section('s2', 'c1'),
      target: section('t1', 'c2'),
      siblings: sections,
      expected: {
        kind: 'section',
        moved: true,
        parentId: 'c2',
        writes: [
          { id: 's2', order_index: 0, parentId: 'c2' },
          { id: 't1', order_index: 1 },
        ],
      },
    },
    {
      name: 'a chapter dropped on a part goes last in it',
      dragged: chapter('loose', null),
      target: part('A'),
      siblings: chapters,
      expected: {
        kind: 'chapter',
        moved: true,
        parentId: 'A',
        writes: [
          { id: 'a1', order_index: 0 },
          { id: 'a2', order_index: 1 },
          { id: 'loose', order_index: 2, parentId: 'A' },
        ],
      },
    },
    {
      name: 'a chapter dropped on its own part goes last in it',
      dragged: chapter('b1', 'B'),
      target: part('B'),
      siblings: chapters,
      expected: {
        kind: 'chapter',
        moved: false,
        parentId: 'B',
        writes: [
          { id: 'b2', order_index: 0 },
          { id: 'b3', order_index: 1 },
          { id: 'b1', order_index: 2 },
        ],
      },
    },
    {
      name: 'a chapter dropped after the chapters outside any part leaves its part, last',
      dragged: chapter('a2', 'A'),
      target: { kind: 'loose-chapters-end' } as DropTarget,
      siblings: chapters,
      expected: {
        kind: 'chapter',
        moved: true,
        parentId: null,
        writes: [
          { id: 'loose', order_index: 0 },
          { id: 'a2', order_index: 1, parentId: null },
        ],
      },
    },
    {
      name: 'a section dropped on another chapter goes last in it',
      dragged: section('t1', 'c2'),
      target: chapter('c1', null),
      siblings: sections,
      expected: {
        kind: 'section',
        moved: true,
        parentId: 'c1',
        writes: [
          { id: 's1', order_index: 0 },
          { id: 's2', order_index: 1 },
          { id: 't1', order_index: 2, parentId: 'c1' },
        ],
      },
    },
  ])('$name', ({ dragged, target, siblings, expected }) => {
    expect(planDrop(dragged, target, siblings)).toEqual(expected);
  });

  it.each([
    {
      name: 'a section dropped on itself',
      dragged: section('s1', 'c1'),
      target: section('s1', 'c1'),
    },
    {
      name: 'the last chapter of a part dropped on that part',
      dragged: chapter('a2', 'A'),
      target: part('A'),
    },
    { name: 'a part dropped on a chapter', dragged: part('p1'), target: chapter('a1', 'A') },
    {
      name: 'a section dropped after the chapters outside any part',
      dragged: section('s1', 'c1'),
      target: { kind: 'loose-chapters-end' },
    },
    { name: 'a section dropped on a part', dragged: section('s1', 'c1'), target: part('A') },
  ] as { name: string; dragged: TreeNodeRef; target: DropTarget }[])(
    'changes nothing for $name',
    ({ dragged, target }) => {
      expect(planDrop(dragged, target, [...parts, ...chapters, ...sections])).toBeNull();
    },
  );
});
