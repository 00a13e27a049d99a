import { describe, expect, it } from 'vitest';
import { placementFor, type StepPlacement } from './tourPlacement';

describe('placementFor', () => {
  it.each<[StepPlacement, 'ltr' | 'rtl', StepPlacement]>([
    ['right-start', 'ltr', 'right-start'],
    ['right-start', 'rtl', 'left-start'],
    ['left-start', 'rtl', 'right-start'],
    ['right', 'rtl', 'left'],
    ['top-end', 'rtl', 'top-end'],
    ['center', 'rtl', 'center'],
  ])('puts a note meant for %s in a %s page at %s', (placement, direction, expected) => {
    expect(placementFor(placement, direction)).toBe(expected);
  });
});
