import { describe, expect, it } from 'vitest';
import { withMoves, withoutRow } from './listCache';

const row = (id: string, order_index: number, chapter_id = 'c1') => ({
  id,
  order_index,
  chapter_id,
});

describe('the cached list before the service answers', () => {
  it.each([
    {
      name: 'moves one row to the end',
      moves: [{ id: 'a', order: 3 }],
      expected: ['b', 'c', 'a'],
    },
    {
      name: 'renumbers every row of a reorder',
      moves: [
        { id: 'c', order: 0 },
        { id: 'a', order: 1 },
        { id: 'b', order: 2 },
      ],
      expected: ['c', 'a', 'b'],
    },
    { name: 'keeps the order of rows no move names', moves: [], expected: ['a', 'b', 'c'] },
  ])('$name', ({ moves, expected }) => {
    const rows = [row('a', 0), row('b', 1), row('c', 2)];
    expect(withMoves(rows, moves, { order: 'order_index' }).map((r) => r.id)).toEqual(expected);
    expect(rows.map((r) => r.order_index)).toEqual([0, 1, 2]);
  });

  it('gives a row its new parent only when the move names one', () => {
    const rows = [row('a', 0), row('b', 1)];
    const moved = withMoves(
      rows,
      [
        { id: 'a', order: 5, parentId: 'c2' },
        { id: 'b', order: 0 },
      ],
      {
        order: 'order_index',
        parent: 'chapter_id',
      },
    );
    expect(moved).toEqual([row('b', 0, 'c1'), row('a', 5, 'c2')]);
  });

  it('takes a deleted row out and leaves the rest', () => {
    expect(withoutRow([row('a', 0), row('b', 1)], 'a')).toEqual([row('b', 1)]);
  });
});
