import { describe, expect, it } from 'vitest';
import {
  buildOutlineTree,
  insertPlacement,
  parentCandidates,
  planDropOn,
  planStep,
  type OutlineNode,
  type TreeFields,
} from './outlineTree';

function item(
  id: string,
  item_type: string,
  parent_id: string | null,
  order_index: number,
): TreeFields {
  return { id, item_type, parent_id, order_index };
}

/** The tree as "id(child,child)" text, roots joined by spaces. */
function shape(nodes: OutlineNode<TreeFields>[]): string {
  return nodes
    .map((node) =>
      node.children.length === 0 ? node.item.id : `${node.item.id}(${shape(node.children)})`,
    )
    .join(' ');
}

describe('buildOutlineTree', () => {
  it.each([
    {
      name: 'orders siblings by order_index and keeps the list order for equal numbers',
      items: [
        item('c2', 'chapter', 'p', 1),
        item('p', 'part', null, 0),
        item('c1b', 'chapter', 'p', 0),
        item('c1a', 'chapter', 'p', 0),
      ],
      expected: 'p(c1b c1a c2)',
    },
    {
      name: 'shows an item whose parent is missing as a root',
      items: [item('a', 'chapter', null, 0), item('orphan', 'scene', 'gone', 0)],
      expected: 'a orphan',
    },
    {
      name: 'shows every member of a parent loop as a root, with what hangs below them',
      items: [
        item('x', 'part', 'z', 0),
        item('y', 'part', 'x', 1),
        item('z', 'part', 'y', 2),
        item('c', 'chapter', 'y', 0),
        item('s', 'scene', 'c', 0),
      ],
      expected: 'x y(c(s)) z',
    },
    {
      name: 'shows an item that is its own parent as a root',
      items: [item('self', 'part', 'self', 0), item('c', 'chapter', 'self', 0)],
      expected: 'self(c)',
    },
  ])('$name', ({ items, expected }) => {
    const tree = buildOutlineTree(items);
    expect(shape(tree)).toBe(expected);
  });

  it('never loses an item, whatever the parents say', () => {
    const items = [
      item('a', 'part', 'b', 0),
      item('b', 'part', 'a', 0),
      item('c', 'chapter', 'a', 0),
      item('d', 'scene', 'missing', 3),
    ];
    const seen: string[] = [];
    const walk = (nodes: OutlineNode<TreeFields>[]) =>
      nodes.forEach((node) => {
        seen.push(node.item.id);
        walk(node.children);
      });
    walk(buildOutlineTree(items));
    expect(seen.sort()).toEqual(['a', 'b', 'c', 'd']);
  });
});

describe('insertPlacement', () => {
  const children = [
    item('a', 'scene', 'c', 0),
    item('b', 'scene', 'c', 1),
    item('d', 'scene', 'c', 2),
  ];
  it.each([
    {
      name: 'the first child of a parent gets 0',
      siblings: [],
      position: { at: 'end' as const },
      expected: { order_index: 0, raises: [] },
    },
    {
      name: 'at the beginning takes 0 and raises every sibling',
      siblings: children,
      position: { at: 'start' as const },
      expected: {
        order_index: 0,
        raises: [
          { id: 'a', order_index: 1 },
          { id: 'b', order_index: 2 },
          { id: 'd', order_index: 3 },
        ],
      },
    },
    {
      name: 'after a middle sibling raises only those behind it',
      siblings: children,
      position: { at: 'after' as const, siblingId: 'a' },
      expected: {
        order_index: 1,
        raises: [
          { id: 'b', order_index: 2 },
          { id: 'd', order_index: 3 },
        ],
      },
    },
    {
      name: 'after the last sibling raises nothing',
      siblings: children,
      position: { at: 'after' as const, siblingId: 'd' },
      expected: { order_index: 3, raises: [] },
    },
    {
      name: 'after an item that is not a sibling goes to the end',
      siblings: children,
      position: { at: 'after' as const, siblingId: 'elsewhere' },
      expected: { order_index: 3, raises: [] },
    },
  ])('$name', ({ siblings, position, expected }) => {
    expect(insertPlacement(siblings, position)).toEqual(expected);
  });
});

describe('moves', () => {
  const outline = [
    item('p1', 'part', null, 0),
    item('p2', 'part', null, 1),
    item('c1', 'chapter', 'p1', 0),
    item('c2', 'chapter', 'p1', 1),
    item('s1', 'scene', 'c1', 0),
    item('s2', 'scene', 'c1', 1),
    item('s3', 'scene', 'c2', 0),
  ];

  it.each([
    {
      name: 'up swaps with the one above',
      id: 's2',
      step: 'up' as const,
      expected: [
        { id: 's2', order_index: 0 },
        { id: 's1', order_index: 1 },
      ],
    },
    { name: 'up from the top goes nowhere', id: 's1', step: 'up' as const, expected: null },
    { name: 'down from the bottom goes nowhere', id: 's2', step: 'down' as const, expected: null },
    {
      name: 'indent puts a chapter last under the part above',
      id: 'p2',
      step: 'indent' as const,
      expected: [{ id: 'p2', order_index: 2, parent_id: 'p1' }],
    },
    {
      name: 'indent of a scene under a scene is refused',
      id: 's2',
      step: 'indent' as const,
      expected: null,
    },
    {
      name: 'outdent puts a chapter right after its part',
      id: 'c1',
      step: 'outdent' as const,
      expected: [
        { id: 'c1', order_index: 1, parent_id: null },
        { id: 'p2', order_index: 2 },
      ],
    },
    { name: 'outdent of a root goes nowhere', id: 'p1', step: 'outdent' as const, expected: null },
  ])('keyboard: $name', ({ id, step, expected }) => {
    expect(planStep(outline, id, step)).toEqual(expected);
  });

  it.each([
    {
      name: 'a scene dropped on a scene of another chapter takes its place there',
      dragged: 's1',
      target: 's3',
      expected: [
        { id: 's1', order_index: 0, parent_id: 'c2' },
        { id: 's3', order_index: 1 },
      ],
    },
    {
      name: 'a scene dropped on a chapter goes last under it',
      dragged: 's1',
      target: 'c2',
      expected: [{ id: 's1', order_index: 1, parent_id: 'c2' }],
    },
    {
      name: 'a chapter dropped on a scene is refused',
      dragged: 'c2',
      target: 's1',
      expected: null,
    },
  ])('drop: $name', ({ dragged, target, expected }) => {
    expect(planDropOn(outline, dragged, target)).toEqual(expected);
  });

  it('never puts an item under itself or its descendants', () => {
    const nested = [...outline, item('p3', 'part', 'p1', 2), item('p4', 'part', 'p3', 0)];
    expect(planDropOn(nested, 'p1', 'p4')).toBeNull();
    const offered = parentCandidates(nested, 'part', 'p1').map((candidate) => candidate.id);
    expect(offered).toEqual(['p2']);
    expect(parentCandidates(nested, 'scene', null).map((candidate) => candidate.id)).toEqual([
      'c1',
      'c2',
    ]);
  });
});
