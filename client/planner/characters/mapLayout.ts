// Where the map places each character at first: a grid in list order, 220 pixels a cell. Five
// columns for a small cast; a larger cast gets a squarer grid, so that fitting two hundred
// characters into view still leaves names large enough to read after a little zoom.

export const cellSize = 220;
const margin = 50;

export function columnsFor(count: number): number {
  return Math.max(5, Math.ceil(Math.sqrt(count)));
}

export function gridPosition(index: number, count: number): { x: number; y: number } {
  const columns = columnsFor(count);
  return {
    x: (index % columns) * cellSize + margin,
    y: Math.floor(index / columns) * cellSize + margin,
  };
}
