// Changes to a cached list made before the service answers, so the screen shows the outcome at
// once: a row gone, rows in their new order. The list is read again afterwards either way.

export function withoutRow<Row extends { id: string }>(rows: readonly Row[], id: string): Row[] {
  return rows.filter((row) => row.id !== id);
}

export interface OrderMove {
  id: string;
  order: number;
  /** The row's new parent, when the move changes it. */
  parentId?: string | null;
}

/**
 * The rows with the moves applied (order and, where given, parent column), sorted by order;
 * rows without a move keep theirs. Sorting is stable, so equal orders keep their places.
 */
export function withMoves<Row extends { id: string }>(
  rows: readonly Row[],
  moves: readonly OrderMove[],
  columns: { order: keyof Row & string; parent?: keyof Row & string },
): Row[] {
  const byId = new Map(moves.map((move) => [move.id, move]));
  return rows
    .map((row) => {
      const move = byId.get(row.id);
      if (move === undefined) return row;
      const moved: Row = { ...row, [columns.order]: move.order };
      if (columns.parent !== undefined && move.parentId !== undefined) {
        return { ...moved, [columns.parent]: move.parentId };
      }
      return moved;
    })
    .sort((a, b) => Number(a[columns.order]) - Number(b[columns.order]));
}
