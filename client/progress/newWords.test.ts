import { describe, expect, test } from 'vitest';
import { newWordsSince, type Baseline, type CurrentCounts } from './newWords';

const counts = (entries: [string, string, number][]): CurrentCounts =>
  new Map(entries.map(([section, bookId, wordCount]) => [section, { bookId, wordCount }]));

describe('new words since a baseline', () => {
  const cases: {
    name: string;
    baseline: Baseline;
    current: CurrentCounts;
    expected: { total: number; breakdown: Record<string, number> };
  }[] = [
    {
      name: 'words removed in one section never offset words added in another',
      baseline: { s1: 1000, s2: 500 },
      current: counts([
        ['s1', 'b1', 1300],
        ['s2', 'b1', 400],
      ]),
      expected: { total: 300, breakdown: { b1: 300 } },
    },
    {
      name: 'a section created after the baseline counts all its words',
      baseline: { s1: 10 },
      current: counts([
        ['s1', 'b1', 10],
        ['new', 'b2', 120],
      ]),
      expected: { total: 120, breakdown: { b2: 120 } },
    },
    {
      name: 'a deleted section takes its words out; books without growth stay out',
      baseline: { gone: 0, s1: 50 },
      current: counts([['s1', 'b1', 50]]),
      expected: { total: 0, breakdown: {} },
    },
    {
      name: 'growth is credited to each section’s own book',
      baseline: { s1: 0, s2: 0, s3: 5 },
      current: counts([
        ['s1', 'b1', 7],
        ['s2', 'b2', 3],
        ['s3', 'b1', 9],
      ]),
      expected: { total: 14, breakdown: { b1: 11, b2: 3 } },
    },
  ];
  test.each(cases)('$name', ({ baseline, current, expected }) => {
    expect(newWordsSince(baseline, current)).toEqual(expected);
  });
});
