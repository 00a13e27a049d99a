// "Export Character Sheets": the format and the characters to include. With every character
// ticked the function is told none, which it reads as the whole cast.

import { useMemo, useState } from 'react';
import { Button, Checkbox } from '../../core';
import { ExportDialog } from '../../editor';
import { plannerExportTexts, usePlannerExport } from '../export/usePlannerExport';
import type { CharacterEntry } from './characterList';

/** What the export is told: no ids when every character is ticked, else the ticked ones in list order. */
export function exportChoice(
  characters: readonly CharacterEntry[],
  ticked: ReadonlySet<string>,
): { characterIds?: string[] } {
  const chosen = characters.filter((character) => ticked.has(character.id));
  return chosen.length === characters.length
    ? {}
    : { characterIds: chosen.map((character) => character.id) };
}

export function CharacterExportDialog({
  bookId,
  characters,
  onClose,
}: {
  bookId: string;
  characters: readonly CharacterEntry[];
  onClose: () => void;
}) {
  const [ticked, setTicked] = useState<ReadonlySet<string>>(
    () => new Set(characters.map((character) => character.id)),
  );
  const all = ticked.size === characters.length;
  const choice = useMemo(() => exportChoice(characters, ticked), [characters, ticked]);
  const exporter = usePlannerExport(bookId, 'character_sheets', choice);
  const toggle = (id: string) =>
    setTicked((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  const texts = plannerExportTexts('character_sheets');
  const count = ticked.size;

  return (
    <ExportDialog
      open
      onOpenChange={(open) => !open && onClose()}
      manuscriptExport={exporter}
      texts={{
        ...texts,
        action: `Export ${count} ${count === 1 ? 'Character' : 'Characters'}`,
      }}
      exportDisabled={count === 0}
    >
      <fieldset className="space-y-2">
        <div className="flex items-center justify-between gap-2">
          <legend className="text-sm font-medium">Select Characters</legend>
          <Button
            variant="ghost"
            size="sm"
            onClick={() =>
              setTicked(all ? new Set() : new Set(characters.map((character) => character.id)))
            }
          >
            {all ? 'Deselect All' : 'Select All'}
          </Button>
        </div>
        <ul className="max-h-60 space-y-1 overflow-y-auto">
          {characters.map((character) => (
            <li key={character.id}>
              <Checkbox
                checked={ticked.has(character.id)}
                onChange={() => toggle(character.id)}
                label={
                  character.role === null ? character.name : `${character.name} (${character.role})`
                }
              />
            </li>
          ))}
        </ul>
        <p className="text-xs text-muted-foreground">
          {count} of {characters.length} character(s) selected
        </p>
      </fieldset>
    </ExportDialog>
  );
}
