import { describe, expect, it } from 'vitest';
import { mergeCharacterList } from './characterList';
import { exportChoice } from './CharacterExportDialog';
import { groupFigures } from './groupDynamics';
import { mapEdges, mapNodes, shownCharacters, type GroupOnMap } from './mapGraph';
import type { RelationshipWithEnds } from './relationshipStore';
import { makeBookCharacter } from './testing/characterRows';

const row = makeBookCharacter;

const link = (id: string, a: string, b: string, type: string): RelationshipWithEnds => ({
  id,
  character_a: a,
  character_b: b,
  type,
  status: 'active',
  strength: 3,
  notes: null,
  created_at: '2026-01-01T00:00:00Z',
  a: null,
  b: null,
});

// a-b ally, b-c enemy, c-d colleague; the guild is a and b.
const cast = mergeCharacterList(
  [row('a', 'Ada'), row('b', 'Brom'), row('c', 'Cass'), row('d', 'Dara')],
  [],
  [],
).inBook;
const links = [
  link('r1', 'a', 'b', 'ally'),
  link('r2', 'b', 'c', 'Enemy'),
  link('r3', 'c', 'd', 'colleague'),
];
const guild: GroupOnMap = { id: 'g', name: 'Guild', color: '#f00', memberIds: new Set(['a', 'b']) };

describe('the relationship map', () => {
  it('keeps a chosen group and those related to its members, and only edges between shown nodes', () => {
    const shown = shownCharacters(cast, links, guild);
    expect(shown.map((c) => c.name)).toEqual(['Ada', 'Brom', 'Cass']);
    expect(mapEdges(shown, links, true).map((edge) => edge.id)).toEqual(['r1', 'r2']);
    expect(shownCharacters(cast, links, null)).toHaveLength(4);
  });

  it('keeps a dragged node where it was put, badges members and selects the highlighted one', () => {
    const nodes = mapNodes(cast, [guild], new Map([['b', { x: 7, y: 9 }]]), 'c');
    expect(nodes.map((node) => node.position)).toEqual([
      { x: 50, y: 50 },
      { x: 7, y: 9 },
      { x: 490, y: 50 },
      { x: 710, y: 50 },
    ]);
    expect(nodes.map((node) => node.data.groups.length)).toEqual([1, 1, 0, 0]);
    expect(nodes.map((node) => node.selected)).toEqual([false, false, true, false]);
  });

  it('labels edges only when asked', () => {
    expect(mapEdges(cast, links, false).every((edge) => edge.label === undefined)).toBe(true);
    expect(mapEdges(cast, links, true)[1]?.label).toBe('Enemy');
  });
});

describe('group figures', () => {
  it('counts members, relationships inside and across the group, and their classes', () => {
    expect(groupFigures(guild, links)).toEqual({
      members: 2,
      internal: 1,
      crossGroup: 1,
      positive: 1,
      negative: 1,
    });
  });
});

describe('the character-sheet export', () => {
  it('names no characters when all are ticked, and the ticked ones otherwise', () => {
    expect(exportChoice(cast, new Set(['a', 'b', 'c', 'd']))).toEqual({});
    expect(exportChoice(cast, new Set(['d', 'b']))).toEqual({ characterIds: ['b', 'd'] });
  });
});
