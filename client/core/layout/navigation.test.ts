import { describe, expect, it } from 'vitest';
import { isCurrentItem, navigateItems } from './navigation';

describe('isCurrentItem', () => {
  it.each([
    ['/app', '/app', true],
    ['/app', '/app/books', false],
    ['/app/books', '/app/books', true],
    ['/app/community', '/app/community/post/p1', true],
    ['/app/settings', '/app/series', false],
  ])('highlights %s on %s: %s', (item, pathname, expected) => {
    expect(isCurrentItem(item, pathname)).toBe(expected);
  });
});

describe('navigateItems', () => {
  it('leaves Plotweave out inside the mobile wrapper', () => {
    expect(navigateItems(true).map((item) => item.label)).not.toContain('Plotweave');
    expect(navigateItems(false).map((item) => item.label)).toContain('Plotweave');
  });
});
