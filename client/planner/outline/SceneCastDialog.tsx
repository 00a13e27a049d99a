// The dialog that adds characters to a scene: the book's characters not yet in it and not its
// point of view, ticked one by one; a series character joins as the book's copy of it.

import { useState } from 'react';
import { Button, FormDialog, LoadFailure } from '../../core';
import type { Book } from '../../books';
import { bookRowFor, useCharacterList } from '../characters/characterStore';
import { showFailure } from '../failureNotice';
import { useSceneCast } from './sceneCastStore';

export function SceneCastDialog({
  sceneId,
  book,
  excluded,
  onClose,
}: {
  sceneId: string;
  book: Pick<Book, 'id' | 'series_id'>;
  /** The book rows of the cast and of the point-of-view character. */
  excluded: readonly string[];
  onClose: () => void;
}) {
  const characters = useCharacterList(book);
  const { add } = useSceneCast(sceneId);
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState(false);
  // Series copies first, then the book's own characters.
  const available = (characters.data?.inBook ?? [])
    .filter((character) => character.bookRowId === null || !excluded.includes(character.bookRowId))
    .sort((a, b) => Number(a.seriesCharacterId === null) - Number(b.seriesCharacterId === null));

  const toggle = (id: string) =>
    setTicked((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const addSelected = async () => {
    setBusy(true);
    const rows: string[] = [];
    for (const character of available.filter((entry) => ticked.has(entry.id))) {
      try {
        rows.push(await bookRowFor(book.id, character));
      } catch (error) {
        showFailure(error, 'Failed to add character to scene');
      }
    }
    await add(rows);
    setBusy(false);
    onClose();
  };

  return (
    <FormDialog
      open
      onOpenChange={(open) => !open && !busy && onClose()}
      title="Add Characters to Scene"
      description="Select one or more characters to add to this scene. Series characters will be automatically linked."
    >
      {characters.isError ? (
        <LoadFailure
          what="The book's characters could not be loaded."
          error={characters.error}
          onRetry={() => void characters.refetch()}
          retrying={characters.isFetching}
        />
      ) : characters.isPending ? (
        <p className="text-sm text-muted-foreground">Loading characters...</p>
      ) : available.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          No available characters to add. All characters are already in this scene or set as POV.
        </p>
      ) : (
        <ul className="max-h-72 space-y-1 overflow-y-auto">
          {available.map((character) => (
            <li key={character.id}>
              <label className="flex items-center gap-2 rounded px-2 py-1 text-sm hover:bg-muted">
                <input
                  type="checkbox"
                  checked={ticked.has(character.id)}
                  onChange={() => toggle(character.id)}
                />
                {character.name}
                {character.seriesCharacterId !== null && (
                  <span className="rounded-full bg-muted px-2 text-xs">Series</span>
                )}
              </label>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" disabled={busy} onClick={onClose}>
          Cancel
        </Button>
        <Button disabled={busy || ticked.size === 0} onClick={() => void addSelected()}>
          Add Selected ({ticked.size})
        </Button>
      </div>
    </FormDialog>
  );
}
