import { describe, expect, it } from 'vitest';
import { signupsOpen } from './launchSwitch';

describe('signupsOpen', () => {
  it.each([
    ['2026-01-01T05:00:59Z', false],
    ['2026-01-01T05:01:00Z', true],
    ['2025-12-31T23:59:00-05:00', false],
  ])('at %s is %s', (moment, expected) => {
    expect(signupsOpen(Date.parse(moment))).toBe(expected);
  });
});
