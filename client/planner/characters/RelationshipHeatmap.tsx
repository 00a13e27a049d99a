// The "Heatmap" tab: every pair of the cast in a matrix, each relationship coloured by its class
// and strength; a click opens the relationship, or starts one for the pair. Below, each group's
// figures and the way to see it on the map.

import { Button } from '../../core';
import type { CharactersSectionActions } from './characterActions';
import type { CharacterEntry } from './characterList';
import { groupFigures } from './groupDynamics';
import { cellColour, cellText, classOf, capitalised } from './relationshipLook';
import { RelationshipsFailure } from './RelationshipsFailure';
import { useRelationships, type RelationshipWithEnds } from './relationshipStore';
import { useGroupsOnMap } from './RelationshipMap';

const pairKey = (one: string, other: string) => `${one}|${other}`;

export function RelationshipHeatmap({
  bookId,
  characters,
  actions,
  onShowGroup,
}: {
  bookId: string;
  characters: CharacterEntry[];
  actions: CharactersSectionActions;
  onShowGroup: (groupId: string) => void;
}) {
  const relationships = useRelationships(bookId);
  const { groups } = useGroupsOnMap(bookId);

  if (relationships.isError) return <RelationshipsFailure query={relationships} />;
  if (relationships.isPending) return <p className="text-muted-foreground">Loading heatmap...</p>;
  if (characters.length === 0) {
    return (
      <p className="text-muted-foreground">
        No characters found. Create characters to view relationships.
      </p>
    );
  }

  const byPair = new Map<string, RelationshipWithEnds>();
  for (const row of relationships.data) {
    byPair.set(pairKey(row.character_a, row.character_b), row);
    byPair.set(pairKey(row.character_b, row.character_a), row);
  }
  const cell = (row: CharacterEntry, column: CharacterEntry) => {
    if (row.id === column.id) {
      return (
        <td
          key={column.id}
          title="Same character"
          className="border border-border p-2 text-center text-muted-foreground"
        >
          —
        </td>
      );
    }
    const found =
      row.bookRowId === null || column.bookRowId === null
        ? undefined
        : byPair.get(pairKey(row.bookRowId, column.bookRowId));
    if (found === undefined) {
      return (
        <td key={column.id} className="border border-border p-0 text-center">
          <button
            type="button"
            title="No relationship - Click to create"
            aria-label={`No relationship between ${row.name} and ${column.name} - Click to create`}
            className="size-full min-h-10 min-w-16 p-2 text-muted-foreground hover:bg-muted"
            onClick={() =>
              actions.openSheet({ mode: 'character', characterId: row.id, preselect: column.id })
            }
          >
            +
          </button>
        </td>
      );
    }
    return (
      <td
        key={column.id}
        className="border border-border p-0 text-center"
        style={{ background: cellColour(found.type, found.strength) }}
      >
        <button
          type="button"
          title={`${found.type} (Strength: ${found.strength ?? 'N/A'})`}
          aria-label={`${row.name} and ${column.name}: ${capitalised(found.type)}`}
          className="size-full min-h-10 min-w-16 p-2 text-xs"
          onClick={() => actions.openSheet({ mode: 'relationship', relationshipId: found.id })}
        >
          <span className={`block font-medium ${cellText[classOf(found.type)]}`}>
            {capitalised(found.type)}
          </span>
          {found.strength !== null && <span className="block">{found.strength}/5</span>}
        </button>
      </td>
    );
  };

  return (
    <div className="space-y-6">
      <div className="space-y-3">
        <div className="flex flex-wrap items-start justify-between gap-2">
          <div>
            <h3 className="font-semibold">Character Relationship Matrix</h3>
            <p className="text-sm text-muted-foreground">
              Click a cell to view or edit the relationship between two characters
            </p>
          </div>
          <Button variant="outline" size="sm" onClick={actions.manageGroups}>
            Manage Groups
          </Button>
        </div>
        <div className="overflow-auto rounded-xl border border-border">
          <table aria-label="Character Relationship Matrix" className="border-collapse text-sm">
            <thead>
              <tr>
                <th className="sticky start-0 bg-card p-2" />
                {characters.map((column) => (
                  <th key={column.id} scope="col" className="p-2 font-medium whitespace-nowrap">
                    {column.name}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {characters.map((row) => (
                <tr key={row.id}>
                  <th
                    scope="row"
                    className="sticky start-0 bg-card p-2 text-start font-medium whitespace-nowrap"
                  >
                    {row.name}
                  </th>
                  {characters.map((column) => cell(row, column))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </div>
      <div className="space-y-3">
        <div>
          <h3 className="font-semibold">Group Dynamics</h3>
          <p className="text-sm text-muted-foreground">
            Overview of relationships within and between groups
          </p>
        </div>
        {groups.length === 0 ? (
          <p className="text-sm text-muted-foreground">No groups yet. Create your first group.</p>
        ) : (
          <ul className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
            {groups.map((group) => {
              const figures = groupFigures(group, relationships.data);
              return (
                <li
                  key={group.id}
                  aria-label={group.name}
                  className="space-y-2 rounded-xl border border-border p-4"
                >
                  <p className="flex items-center gap-2 font-medium">
                    <span
                      aria-hidden
                      className="size-3 rounded-full"
                      style={{ background: group.color ?? 'gray' }}
                    />
                    {group.name}
                  </p>
                  <dl className="grid grid-cols-[1fr_auto] gap-x-4 text-sm">
                    <dt>Members:</dt>
                    <dd>{figures.members}</dd>
                    <dt>Internal Relationships:</dt>
                    <dd>{figures.internal}</dd>
                    <dt>Cross-Group Relationships:</dt>
                    <dd>{figures.crossGroup}</dd>
                    <dt>Positive:</dt>
                    <dd>{figures.positive}</dd>
                    <dt>Negative:</dt>
                    <dd>{figures.negative}</dd>
                  </dl>
                  <Button variant="outline" size="sm" onClick={() => onShowGroup(group.id)}>
                    View on Map
                  </Button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
