import { describe, expect, it } from 'vitest';
import { countsFrom } from '../counts/plannerCounts';
import { bookKindOf, sectionFromAddress, sectionsFor } from './plannerSections';

describe('planner sections', () => {
  it.each([
    { bookType: 'fiction', named: 'outline', shown: 'outline', rewrite: false },
    { bookType: 'fiction', named: 'thesis', shown: 'overview', rewrite: true },
    { bookType: 'non-fiction', named: 'outline', shown: 'overview', rewrite: true },
    { bookType: 'non-fiction', named: 'research-matrix', shown: 'research-matrix', rewrite: false },
    { bookType: null, named: 'world', shown: 'world', rewrite: false },
    { bookType: 'fiction', named: null, shown: 'overview', rewrite: false },
    { bookType: 'fiction', named: 'nonsense', shown: 'overview', rewrite: true },
  ])('$bookType book, section $named shows $shown', ({ bookType, named, shown, rewrite }) => {
    const found = sectionFromAddress(bookKindOf(bookType), named);
    expect({ shown: found.section.id, rewrite: found.rewrite }).toEqual({ shown, rewrite });
  });

  it('counts the sidebar figures from the members each section adds up', () => {
    const counts = countsFrom({
      outline: 4,
      arcs: 2,
      promises: 3,
      locations: 1,
      systems: null,
      factions: 5,
      caseStudies: 7,
      notes: -1,
    });
    const figures = (kind: 'fiction' | 'non-fiction') =>
      Object.fromEntries(
        sectionsFor(kind).map((section) => [section.id, section.count?.(counts) ?? null]),
      );
    expect(figures('fiction')).toEqual({
      overview: null,
      outline: 4,
      characters: 0,
      arcs: 5,
      world: 6,
      timeline: 0,
      notes: 0,
    });
    expect(figures('non-fiction')['case-studies']).toBe(7);
  });
});
