import { describe, expect, it } from 'vitest';
import { mergeCharacterList, type SeriesLink } from './characterList';
import { appearanceRows, appearancesOf, type CastRow, type SceneWithPov } from './sceneAppearances';
import { makeBookCharacter, makeSeriesCharacter } from './testing/characterRows';

const scene = (id: string, order: number, pov: string | null = null): SceneWithPov => ({
  id,
  title: `Scene ${id}`,
  order_index: order,
  pov_character_id: pov,
});
const cast = (sceneId: string, characterId: string): CastRow => ({
  outline_item_id: sceneId,
  character_id: characterId,
});

// Ada is a book character; Wren a series character with a copy "w-copy" in the book; Tor a
// series character on stage without a copy yet.
const stage: SeriesLink = {
  id: 'link-t',
  series_character_id: 't',
  is_on_stage: true,
  book_notes: null,
};
const characters = mergeCharacterList(
  [
    makeBookCharacter('ada', 'Ada'),
    { ...makeBookCharacter('w-copy', 'Wren (old copy)', 'w'), role: 'copy role' },
  ],
  [stage],
  [{ ...makeSeriesCharacter('w', 'Wren'), role: 'Mentor' }, makeSeriesCharacter('t', 'Tor')],
).inBook;

describe('character appearances', () => {
  const cases: {
    name: string;
    scenes: SceneWithPov[];
    cast: CastRow[];
    want: Record<string, { count: number; first: string | null; last: string | null }>;
  }[] = [
    {
      name: 'a scene where a character is both point of view and cast counts once',
      scenes: [scene('s1', 0, 'ada')],
      cast: [cast('s1', 'ada'), cast('s1', 'ada')],
      want: { Ada: { count: 1, first: 's1', last: 's1' } },
    },
    {
      name: 'first and last follow the outline order given, not the order of the cast rows',
      scenes: [scene('s1', 0), scene('s2', 1, 'ada'), scene('s3', 2)],
      cast: [cast('s3', 'ada'), cast('s1', 'ada'), cast('s3', 'w-copy')],
      want: {
        Ada: { count: 3, first: 's1', last: 's3' },
        Wren: { count: 1, first: 's3', last: 's3' },
      },
    },
    {
      name: 'characters in no scene have none, and a series character without a copy has none',
      scenes: [scene('s1', 0)],
      cast: [],
      want: {
        Ada: { count: 0, first: null, last: null },
        Tor: { count: 0, first: null, last: null },
        Wren: { count: 0, first: null, last: null },
      },
    },
  ];
  it.each(cases)('$name', ({ scenes, cast: rows, want }) => {
    const table = appearanceRows(characters, appearancesOf(scenes, rows));
    for (const [name, expected] of Object.entries(want)) {
      const row = table.find((entry) => entry.character.name === name);
      expect(row, name).toBeDefined();
      expect({
        count: row?.sceneCount,
        first: row?.first?.id ?? null,
        last: row?.last?.id ?? null,
      }).toEqual(expected);
    }
  });

  it('shows a series character through its book copy with the series fields', () => {
    const table = appearanceRows(characters, appearancesOf([scene('s1', 0, 'w-copy')], []));
    expect(table.map((row) => [row.character.name, row.character.role, row.sceneCount])).toEqual([
      ['Ada', null, 0],
      ['Tor', null, 0],
      ['Wren', 'Mentor', 1],
    ]);
    expect(table[2]?.first?.title).toBe('Scene s1');
  });
});
