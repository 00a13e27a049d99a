// The dialog that adds characters to a scene: the book's characters not yet in it and not its
// point of view, ticked one by one.

import { useState } from 'react';
import { Button, FormDialog, LoadFailure, useRecords } from '../../core';
import { characterChoiceRecord } from './outlineRecords';
import { useSceneCast } from './sceneCastStore';

export function SceneCastDialog({
  sceneId,
  bookId,
  excluded,
  onClose,
}: {
  sceneId: string;
  bookId: string;
  /** The cast and the point-of-view character. */
  excluded: readonly string[];
  onClose: () => void;
}) {
  const characters = useRecords(characterChoiceRecord, bookId);
  const { add } = useSceneCast(sceneId);
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState(false);
  // Series copies first, then the book's own characters.
  const available = (characters.data ?? [])
    .filter((character) => !excluded.includes(character.id))
    .sort(
      (a, b) => Number(a.series_character_id === null) - Number(b.series_character_id === null),
    );

  const toggle = (id: string) =>
    setTicked((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const addSelected = async () => {
    setBusy(true);
    await add([...ticked]);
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
                {character.series_character_id !== null && (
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
