import { describe, expect, it } from 'vitest';
import { cellColour, classOf, edgeColour, edgeWidth } from './relationshipLook';
import { columnsFor, gridPosition } from './mapLayout';

describe('relationship colours', () => {
  it.each([
    ['Ally', 'positive'],
    ['FAMILY', 'positive'],
    ['rival', 'negative'],
    ['colleague', 'neutral'],
    ['nemesis', 'neutral'],
  ])('%s is %s', (type, kind) => expect(classOf(type)).toBe(kind));

  it.each([
    ['friend', 5, 'rgba(34, 197, 94, 0.7)', 'rgba(34, 197, 94, 0.8)', 5],
    ['enemy', 1, 'rgba(239, 68, 68, 0.38)', 'rgba(239, 68, 68, 0.4)', 1],
    ['other', null, 'rgba(156, 163, 175, 0.5)', 'rgba(156, 163, 175, 0.35)', 2],
  ] as const)('%s at strength %s', (type, strength, edge, cell, width) => {
    expect(edgeColour(type, strength)).toBe(edge);
    expect(cellColour(type, strength)).toBe(cell);
    expect(edgeWidth(strength)).toBe(width);
  });
});

describe('map layout', () => {
  it('places a small cast on five columns and a large one on a squarer grid', () => {
    expect(gridPosition(6, 12)).toEqual({ x: 270, y: 270 });
    expect(columnsFor(200)).toBe(15);
    expect(gridPosition(15, 200)).toEqual({ x: 50, y: 270 });
  });
});
