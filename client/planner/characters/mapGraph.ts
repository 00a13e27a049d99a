// The relationship map's drawing as data: a node per character of the list (kept where the
// author dragged it while the map is open), an edge per relationship between two shown
// characters, typed, coloured and as wide as its strength. A chosen group keeps its members
// and the characters they are related to, so a family is seen with whom it touches.

import { MarkerType, type Edge } from '@xyflow/react';
import type { CharacterEntry } from './characterList';
import type { CharacterNodeType } from './CharacterNode';
import { gridPosition } from './mapLayout';
import { capitalised, edgeColour, edgeWidth } from './relationshipLook';
import type { RelationshipWithEnds } from './relationshipStore';

export interface GroupOnMap {
  id: string;
  name: string;
  color: string | null;
  /** Book rows of the members. */
  memberIds: ReadonlySet<string>;
}

/** The entries the map shows: all, or a chosen group's members and those related to them. */
export function shownCharacters(
  characters: readonly CharacterEntry[],
  relationships: readonly RelationshipWithEnds[],
  group: GroupOnMap | null,
): CharacterEntry[] {
  if (group === null) return [...characters];
  const kept = new Set(group.memberIds);
  for (const row of relationships) {
    if (group.memberIds.has(row.character_a)) kept.add(row.character_b);
    if (group.memberIds.has(row.character_b)) kept.add(row.character_a);
  }
  return characters.filter((character) => kept.has(character.bookRowId ?? ''));
}

export function mapNodes(
  characters: readonly CharacterEntry[],
  groups: readonly GroupOnMap[],
  placed: ReadonlyMap<string, { x: number; y: number }>,
  selectedId: string | null,
): CharacterNodeType[] {
  return characters.map((character, index) => ({
    id: character.id,
    type: 'character',
    position: placed.get(character.id) ?? gridPosition(index, characters.length),
    selected: character.id === selectedId || character.bookRowId === selectedId,
    data: {
      name: character.name,
      role: character.role,
      imageUrl: character.image_url,
      groups: groups
        .filter((group) => group.memberIds.has(character.bookRowId ?? ''))
        .map((group) => ({ name: group.name, color: group.color })),
    },
  }));
}

/** Below this zoom a type's label is too small to read and only costs drawing. */
export const labelZoom = 0.5;

export function mapEdges(
  characters: readonly CharacterEntry[],
  relationships: readonly RelationshipWithEnds[],
  withLabels: boolean,
): Edge[] {
  const nodeOf = new Map<string, string>();
  for (const character of characters) {
    if (character.bookRowId !== null) nodeOf.set(character.bookRowId, character.id);
  }
  return relationships.flatMap((row) => {
    const source = nodeOf.get(row.character_a);
    const target = nodeOf.get(row.character_b);
    if (source === undefined || target === undefined) return [];
    const colour = edgeColour(row.type, row.strength);
    return [
      {
        id: row.id,
        source,
        target,
        // Straight lines: with a grid of nodes, curves between neighbours loop around them.
        type: 'straight',
        label: withLabels ? capitalised(row.type) : undefined,
        ariaLabel: `${capitalised(row.type)} relationship`,
        markerEnd: { type: MarkerType.ArrowClosed, color: colour },
        style: { stroke: colour, strokeWidth: edgeWidth(row.strength) },
      },
    ];
  });
}
