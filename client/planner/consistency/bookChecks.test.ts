import { describe, expect, it } from 'vitest';
import { checkBook, type BookInputs } from './bookChecks';

const none: BookInputs = { characters: [], locations: [], events: [], scenes: [] };
const messages = (inputs: Partial<BookInputs>) =>
  checkBook({ ...none, ...inputs }).warnings.map((warning) => warning.message);

describe('the book’s consistency checks', () => {
  it.each([
    [
      'used by two scenes without a description',
      null,
      ['Location "Harbour" appears in 2 scene(s) but has no description'],
    ],
    ['described', 'Salt and tar', []],
    [
      'described with blanks only',
      '   ',
      ['Location "Harbour" appears in 2 scene(s) but has no description'],
    ],
  ])('counts the scenes of a location %s', (_case, description, expected) => {
    expect(
      messages({
        locations: [
          { id: 'l1', name: 'Harbour', description },
          { id: 'l2', name: 'Unused', description: null },
        ],
        scenes: [
          { id: 's1', location_id: 'l1' },
          { id: 's2', location_id: 'l1' },
          { id: 's3', location_id: null },
        ],
      }),
    ).toEqual(expected);
  });

  it('warns of relationship names no other character’s name contains', () => {
    expect(
      messages({
        characters: [
          { id: 'c1', name: 'Mira', relationships: 'Tobias Vale, Al,\nOsk, Mira, Tobias' },
          { id: 'c2', name: 'Tobias Vale', relationships: null },
        ],
      }),
    ).toEqual([
      // Two letters never warn; "Tobias" is part of a longer name; her own name still warns.
      'Character "Mira" mentions "Osk" in relationships, but no matching character found',
      'Character "Mira" mentions "Mira" in relationships, but no matching character found',
    ]);
  });

  it('flags an event dated before one the timeline places earlier, ignoring free-text dates', () => {
    const event = (id: string, event_date: string | null) => ({
      id,
      title: `Event ${id}`,
      sort_key: null,
      event_date,
    });
    expect(
      messages({
        events: [
          event('1', '1850-03'),
          event('2', 'Spring of the third year'),
          event('3', '1851'),
          event('4', '1850-12-01'),
          event('5', null),
          event('6', '1852-01-01'),
        ],
      }),
    ).toEqual(['Timeline event "Event 4" may be out of order']);
  });

  it('has nothing to say of an empty book', () => {
    expect(checkBook(none)).toEqual({ warnings: [], hasWarnings: false, hasErrors: false });
  });
});
