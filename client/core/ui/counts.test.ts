import { describe, expect, it } from 'vitest';
import { wordFigure } from './counts';

describe('word figures', () => {
  it.each([
    { words: 74, target: 0, short: false, shown: '74 words' },
    { words: 74, target: 0, short: true, shown: '74 words' },
    { words: 1200, target: 2000, short: false, shown: '1,200 / 2,000 words' },
    { words: 74, target: 80000, short: true, shown: '74 / 80k' },
    { words: 12400, target: 80000, short: true, shown: '12k / 80k' },
    { words: 12400, target: 0, short: true, shown: '12k words' },
  ])('$words of $target (short: $short) reads "$shown"', ({ words, target, short, shown }) => {
    expect(wordFigure(words, target, short)).toBe(shown);
  });
});
