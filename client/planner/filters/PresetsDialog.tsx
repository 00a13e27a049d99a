// The "Filter Presets" dialog: saves the section's current filters under a name for this book,
// and lists the user's presets of this section for this book and for every book.

import { Trash2 } from 'lucide-react';
import { useState } from 'react';
import { Button, FormDialog, LoadFailure } from '../../core';
import {
  presetValues,
  useFilterPresets,
  usePresetWrites,
  type FilterValues,
} from './filterPresets';

export function PresetsDialog({
  bookId,
  section,
  values,
  onLoad,
  onClose,
}: {
  bookId: string;
  section: string;
  values: FilterValues;
  onLoad: (values: FilterValues) => void;
  onClose: () => void;
}) {
  const presets = useFilterPresets(bookId, section);
  const { save, remove } = usePresetWrites(bookId, section);
  const [name, setName] = useState('');
  const trimmed = name.trim();
  const submit = () => {
    if (trimmed === '' || save.isPending) return;
    save.mutate({ name: trimmed, filters: values }, { onSuccess: () => setName('') });
  };

  return (
    <FormDialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Filter Presets"
      description="Save and load filter combinations for quick access."
    >
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <input
          aria-label="Preset name"
          className="h-10 flex-1 rounded-md border border-border bg-background px-3"
          placeholder="Preset name"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
        <Button type="submit" disabled={trimmed === '' || save.isPending}>
          Save
        </Button>
      </form>
      {presets.isError ? (
        <LoadFailure
          what="Your presets could not be loaded."
          error={presets.error}
          onRetry={() => void presets.refetch()}
          retrying={presets.isFetching}
        />
      ) : presets.isPending ? (
        <p className="text-sm text-muted-foreground">Loading presets...</p>
      ) : presets.data.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          No saved presets yet. Save your current filters to create one.
        </p>
      ) : (
        <ul aria-label="Saved presets" className="space-y-1">
          {presets.data.map((preset) => (
            <li key={preset.id} className="flex items-center gap-2">
              <button
                type="button"
                className="flex-1 rounded-md px-2 py-1.5 text-left text-sm hover:bg-muted"
                onClick={() => {
                  onLoad(presetValues(preset.filters));
                  onClose();
                }}
              >
                {preset.name}
                {preset.book_id !== null && (
                  <span className="ml-2 rounded-full bg-muted px-2 text-xs">Book-specific</span>
                )}
              </button>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Delete ${preset.name}`}
                disabled={remove.isPending}
                onClick={() => remove.mutate(preset.id)}
              >
                <Trash2 aria-hidden className="size-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end">
        <Button variant="outline" onClick={onClose}>
          Close
        </Button>
      </div>
    </FormDialog>
  );
}
