// "Add Series Character to Book": one of the series characters the book does not use, put on
// the book's stage.

import { useState } from 'react';
import { Button, FormDialog } from '../../core';
import type { Book } from '../../books';
import { Badge, ChoiceCard } from './ChoiceCard';
import type { CharacterEntry } from './characterList';
import { useCharacterWrites } from './characterStore';

export function AddSeriesCharacterDialog({
  book,
  available,
  onClose,
}: {
  book: Pick<Book, 'id' | 'series_id'>;
  available: readonly CharacterEntry[];
  onClose: () => void;
}) {
  const writes = useCharacterWrites(book);
  const [chosen, setChosen] = useState<CharacterEntry | null>(null);
  const [busy, setBusy] = useState(false);
  const add = async () => {
    if (chosen === null) return;
    setBusy(true);
    const added = await writes.addToBook(chosen);
    setBusy(false);
    if (added) onClose();
  };
  return (
    <FormDialog
      open
      onOpenChange={(open) => !open && !busy && onClose()}
      title="Add Series Character to Book"
      description="Select a series character to add to this book. The character will appear in this book's character list."
    >
      {available.length === 0 ? (
        <p className="text-sm text-muted-foreground">No series characters available to add.</p>
      ) : (
        <ul className="max-h-80 space-y-2 overflow-y-auto">
          {available.map((character) => (
            <li key={character.id}>
              <ChoiceCard
                chosen={chosen?.id === character.id}
                onChoose={() => setChosen(character)}
                title={
                  <>
                    {character.name}
                    <Badge>Series</Badge>
                    {character.role !== null && <Badge>{character.role}</Badge>}
                  </>
                }
              >
                {character.goals !== null && (
                  <span className="block truncate text-sm text-muted-foreground">
                    {character.goals}
                  </span>
                )}
              </ChoiceCard>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" disabled={busy} onClick={onClose}>
          Cancel
        </Button>
        <Button disabled={busy || chosen === null} onClick={() => void add()}>
          {busy ? 'Adding...' : 'Add to Book'}
        </Button>
      </div>
    </FormDialog>
  );
}
