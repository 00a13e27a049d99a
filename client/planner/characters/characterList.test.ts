import { describe, expect, it } from 'vitest';
import {
  matchesSearch,
  mergeCharacterList,
  type BookCharacterRow,
  type SeriesCharacterRow,
  type SeriesLink,
} from './characterList';
import { makeBookCharacter, makeSeriesCharacter } from './testing/characterRows';

const bookRow = makeBookCharacter;
const seriesRow = makeSeriesCharacter;
const link = (seriesId: string, onStage: boolean): SeriesLink => ({
  id: `link-${seriesId}`,
  series_character_id: seriesId,
  is_on_stage: onStage,
  book_notes: null,
});

const shown = (list: { id: string; name: string }[]) => list.map((e) => `${e.name}@${e.id}`);

describe('mergeCharacterList', () => {
  const cases: {
    name: string;
    book: BookCharacterRow[];
    links: SeriesLink[];
    series: SeriesCharacterRow[];
    inBook: string[];
    other: string[];
  }[] = [
    {
      name: 'a book without a series lists its own rows sorted by name, ignoring case',
      book: [bookRow('b1', 'zed'), bookRow('b2', 'Anna')],
      links: [],
      series: [],
      inBook: ['Anna@b2', 'zed@b1'],
      other: [],
    },
    {
      name: 'an on-stage series character is listed under its copy when the book has one',
      book: [bookRow('copy', 'Old name', 's1')],
      links: [link('s1', true), link('s2', true)],
      series: [seriesRow('s1', 'Mara'), seriesRow('s2', 'Ivo'), seriesRow('s3', 'Lio')],
      inBook: ['Ivo@s2', 'Mara@copy'],
      other: ['Lio@s3'],
    },
    {
      name: 'a series character taken off stage leaves the book once, copy or not, and is among the others',
      book: [bookRow('copy', 'Mara', 's1')],
      links: [link('s1', false), link('s2', false)],
      series: [seriesRow('s1', 'Mara'), seriesRow('s2', 'Ivo')],
      inBook: [],
      other: ['Mara@copy', 'Ivo@s2'],
    },
    {
      name: 'a copy without a link row keeps its series character in the book',
      book: [bookRow('copy', 'Mara', 's1')],
      links: [],
      series: [seriesRow('s1', 'Mara')],
      inBook: ['Mara@copy'],
      other: [],
    },
    {
      name: 'a book-only character named like a series character is shown beside it',
      book: [bookRow('own', '  mara ')],
      links: [link('s1', true)],
      series: [seriesRow('s1', 'Mara')],
      inBook: ['  mara @own', 'Mara@s1'],
      other: [],
    },
    {
      name: 'a copy whose series character is not readable is shown with its own fields',
      book: [bookRow('copy', 'Kept', 'gone')],
      links: [],
      series: [],
      inBook: ['Kept@copy'],
      other: [],
    },
  ];
  it.each(cases)('$name', ({ book, links, series, inBook, other }) => {
    const list = mergeCharacterList(book, links, series);
    expect(shown(list.inBook)).toEqual(inBook);
    expect(shown(list.otherSeries)).toEqual(other);
  });

  it('marks series entries with their series id and book row', () => {
    const list = mergeCharacterList(
      [bookRow('copy', 'Mara', 's1')],
      [link('s1', true)],
      [seriesRow('s1', 'Mara')],
    );
    expect(list.inBook[0]).toMatchObject({ seriesCharacterId: 's1', bookRowId: 'copy' });
  });
});

describe('matchesSearch', () => {
  it('finds the text in any case in the name, role, archetype, goals or personality only', () => {
    const entry = (fields: Partial<BookCharacterRow>) => {
      const [only] = mergeCharacterList([{ ...bookRow('x', 'X'), ...fields }], [], []).inBook;
      if (only === undefined) throw new Error('the row was not listed');
      return only;
    };
    expect(matchesSearch(entry({ role: 'Mentor' }), 'mentor')).toBe(true);
    expect(matchesSearch(entry({ goals: 'find a MENTOR' }), 'mentor')).toBe(true);
    expect(matchesSearch(entry({ personality: 'mentoring' }), 'Mentor')).toBe(true);
    expect(matchesSearch(entry({ backstory: 'mentor' }), 'mentor')).toBe(false);
    expect(matchesSearch(entry({}), '  ')).toBe(true);
  });
});
