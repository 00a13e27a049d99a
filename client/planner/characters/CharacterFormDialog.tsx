// "Create Character" / "Edit Character": the character's fields (RecordForm), a template to start
// from, and for a book in a series the choice to make the character a series character. An edit
// of a series character is confirmed first, because it reaches every book of the series.

import { useMemo, useState } from 'react';
import {
  Button,
  Checkbox,
  ConfirmDialog,
  FormDialog,
  RecordForm,
  type FormValues,
} from '../../core';
import type { Book } from '../../books';
import { characterFields, characterFromForm, formValuesOf, templateValues } from './characterForm';
import type { CharacterEntry } from './characterList';
import { characterSuggestions } from './characterSuggestions';
import { TemplateDialog } from './TemplateDialog';
import { useCharacterWrites } from './characterStore';

export function CharacterFormDialog({
  book,
  editing,
  onClose,
}: {
  book: Pick<Book, 'id' | 'title' | 'series_id' | 'genre'>;
  /** The character edited; none to create one. */
  editing: CharacterEntry | null;
  onClose: () => void;
}) {
  const writes = useCharacterWrites(book);
  const [seed, setSeed] = useState<{ values: FormValues; version: number }>({
    values: formValuesOf(editing),
    version: 0,
  });
  const [choosingTemplate, setChoosingTemplate] = useState(false);
  const suggestions = useMemo(() => characterSuggestions(book), [book]);
  const [asSeries, setAsSeries] = useState(false);
  const [pendingSeriesEdit, setPendingSeriesEdit] = useState<{
    values: FormValues;
    settle: (saved: boolean) => void;
  } | null>(null);

  const save = (values: FormValues): Promise<boolean> => {
    const fields = characterFromForm(values, editing?.ai_summary ?? null);
    if (editing?.seriesCharacterId == null) return writes.save(fields, editing, asSeries);
    return new Promise((settle) => setPendingSeriesEdit({ values, settle }));
  };

  const confirmSeriesEdit = async () => {
    if (pendingSeriesEdit === null) return;
    const fields = characterFromForm(pendingSeriesEdit.values, editing?.ai_summary ?? null);
    pendingSeriesEdit.settle(await writes.save(fields, editing, false));
    setPendingSeriesEdit(null);
  };

  return (
    <FormDialog
      open
      wide
      onOpenChange={(open) => !open && onClose()}
      title={editing === null ? 'Create Character' : 'Edit Character'}
      description={
        editing === null ? 'Add a new character to your story' : "Update your character's details"
      }
    >
      {editing === null && (
        <Button variant="outline" size="sm" onClick={() => setChoosingTemplate(true)}>
          Use Template
        </Button>
      )}
      <RecordForm
        key={seed.version}
        fields={characterFields(editing?.bookRowId ?? editing?.id)}
        initial={seed.values}
        saveLabel={editing === null ? 'Create' : 'Update'}
        onSave={save}
        onClose={onClose}
        onCancel={onClose}
        fieldAddOns={suggestions}
      >
        {editing === null && book.series_id !== null && (
          <Checkbox
            checked={asSeries}
            onChange={setAsSeries}
            label="Create as Series Character"
            description="(This character will be shared across all books in the series)"
          />
        )}
      </RecordForm>
      {choosingTemplate && (
        <TemplateDialog
          genre={book.genre}
          onApply={(template) =>
            setSeed((current) => ({
              values: templateValues(template.template_data),
              version: current.version + 1,
            }))
          }
          onClose={() => setChoosingTemplate(false)}
        />
      )}
      <ConfirmDialog
        open={pendingSeriesEdit !== null}
        onOpenChange={(open) => {
          if (open || pendingSeriesEdit === null) return;
          pendingSeriesEdit.settle(false);
          setPendingSeriesEdit(null);
        }}
        title="Update Series Character"
        description="This will update the series character and sync the changes to all books in the series. Any book-specific notes you've added will be preserved."
        confirmLabel="Update Series Character"
        onConfirm={() => void confirmSeriesEdit()}
      />
    </FormDialog>
  );
}
