// The profiles: the search and the role and archetype filters (with the section's saved
// presets), the cards that pass them, and apart the series characters the book does not use.

import { useMemo, useState } from 'react';
import { Button } from '../../core';
import { FilterBar, type FilterDefinition } from '../filters/FilterBar';
import type { FilterValues } from '../filters/filterPresets';
import { CharacterCard } from './CharacterCard';
import type { CharactersSectionActions } from './characterActions';
import { matchesSearch, valuesOf, type CharacterEntry } from './characterList';
import { useSceneAppearances } from './sceneAppearances';

export function ProfilesTab({
  bookId,
  characters,
  otherSeries,
  actions,
  onAddSeries,
}: {
  bookId: string;
  characters: CharacterEntry[];
  otherSeries: CharacterEntry[];
  actions: CharactersSectionActions;
  onAddSeries: () => void;
}) {
  const [search, setSearch] = useState('');
  const [filters, setFilters] = useState<FilterValues>({});
  const [othersOpen, setOthersOpen] = useState(false);
  const appearances = useSceneAppearances(bookId);
  const definitions = useMemo<FilterDefinition[]>(
    () =>
      (['role', 'archetype'] as const).map((field) => ({
        field,
        label: field === 'role' ? 'Roles' : 'Archetypes',
        kind: 'select',
        options: valuesOf(characters, field).map((value) => ({ value, label: value })),
      })),
    [characters],
  );
  const passing = characters.filter(
    (character) =>
      matchesSearch(character, search) &&
      (filters.role === undefined || character.role === filters.role) &&
      (filters.archetype === undefined || character.archetype === filters.archetype),
  );
  const scenesOf = (character: CharacterEntry) =>
    appearances.data?.get(character.bookRowId ?? '')?.length ?? 0;

  return (
    <div className="space-y-4">
      {characters.length > 0 && (
        <div className="space-y-2">
          <input
            type="search"
            aria-label="Search characters"
            className="h-10 w-full max-w-md rounded-md border border-border bg-background px-3 text-sm"
            placeholder="Search characters by name, role, or archetype..."
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <FilterBar
            bookId={bookId}
            section="characters"
            definitions={definitions}
            values={filters}
            onChange={setFilters}
          />
        </div>
      )}
      {passing.length === 0 && otherSeries.length === 0 ? (
        <p className="text-muted-foreground">No characters match your search query.</p>
      ) : (
        <ul aria-label="Characters" className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
          {passing.map((character) => (
            <li key={character.id} aria-label={character.name}>
              <CharacterCard
                character={character}
                sceneCount={scenesOf(character)}
                onView={() => actions.view(character)}
                onEdit={() => actions.edit(character)}
                onDelete={() => actions.remove(character)}
              />
            </li>
          ))}
        </ul>
      )}
      {otherSeries.length > 0 && (
        <div className="space-y-3 rounded-xl border border-border p-4">
          <div className="flex flex-wrap items-center justify-between gap-2">
            <button
              type="button"
              aria-expanded={othersOpen}
              className="font-semibold"
              onClick={() => setOthersOpen((open) => !open)}
            >
              {othersOpen ? '▾' : '▸'} Other Series Characters ({otherSeries.length})
            </button>
            <Button variant="outline" size="sm" onClick={onAddSeries}>
              Add Series Character to This Book
            </Button>
          </div>
          {othersOpen && (
            <ul
              aria-label="Other Series Characters"
              className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3"
            >
              {otherSeries.map((character) => (
                <li key={character.id} aria-label={character.name}>
                  <CharacterCard
                    character={character}
                    sceneCount={scenesOf(character)}
                    onView={() => actions.view(character)}
                  />
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
