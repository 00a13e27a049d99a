import { describe, expect, it } from 'vitest';
import { createMemoryStore } from '../core';
import {
  sidebarWidthKey,
  sidebarWidths,
  storedSidebarWidth,
  widthAfterKey,
} from './StructureSidebar';

describe('the structure panel’s width', () => {
  it.each([
    { name: 'nothing stored', stored: null, width: sidebarWidths.initial },
    { name: 'a stored width', stored: '400', width: 400 },
    { name: 'a width under the least', stored: '40', width: sidebarWidths.least },
    { name: 'a width over the most', stored: '4000', width: sidebarWidths.most },
    { name: 'text that is no number', stored: 'wide', width: sidebarWidths.initial },
  ])('reads $name as $width', ({ stored, width }) => {
    const store = createMemoryStore(stored === null ? {} : { [sidebarWidthKey('u1')]: stored });
    expect(storedSidebarWidth(store, 'u1')).toBe(width);
  });

  it('keeps one user’s width from another', () => {
    const store = createMemoryStore({ [sidebarWidthKey('u1')]: '500' });
    expect(storedSidebarWidth(store, 'u2')).toBe(sidebarWidths.initial);
    expect(storedSidebarWidth(store, null)).toBe(sidebarWidths.initial);
  });

  it.each([
    { key: 'ArrowRight', rtl: false, width: 300 + sidebarWidths.step },
    { key: 'ArrowLeft', rtl: false, width: 300 - sidebarWidths.step },
    { key: 'ArrowLeft', rtl: true, width: 300 + sidebarWidths.step },
    { key: 'Home', rtl: false, width: sidebarWidths.least },
    { key: 'End', rtl: true, width: sidebarWidths.most },
    { key: 'Enter', rtl: false, width: null },
  ])('turns $key (right-to-left: $rtl) from 300 into $width', ({ key, rtl, width }) => {
    expect(widthAfterKey(300, key, rtl)).toBe(width);
  });

  it('stops at its bounds when stepped past them', () => {
    expect(widthAfterKey(sidebarWidths.most, 'ArrowRight', false)).toBe(sidebarWidths.most);
    expect(widthAfterKey(sidebarWidths.least, 'ArrowLeft', false)).toBe(sidebarWidths.least);
  });
});
