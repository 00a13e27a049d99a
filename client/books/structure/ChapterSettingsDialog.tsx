// A chapter's title, part and goal, and its deletion.

import { useState } from 'react';
import {
  DialogForm,
  parseCount,
  SelectField,
  TargetField,
  TextField,
  useDialogWrite,
} from '../../core';
import type { Chapter, Part } from '../service/bookRows';
import { NodeDialog } from './NodeDialog';
import { UnlinkCheckbox } from './UnlinkCheckbox';

export interface ChapterChanges {
  title: string;
  target_word_count: number;
  part_id: string | null;
}

export interface ChapterSettingsDialogProps {
  chapter: Chapter | null;
  parts: Part[];
  onClose: () => void;
  onSave: (changes: ChapterChanges) => Promise<boolean>;
  onDelete: (unlink: boolean) => Promise<boolean>;
}

export function ChapterSettingsDialog(props: ChapterSettingsDialogProps) {
  return (
    <NodeDialog
      node={props.chapter}
      onClose={props.onClose}
      title="Chapter Settings"
      description="Customize your chapter name and set a word count goal"
    >
      {(chapter) => <ChapterForm {...props} chapter={chapter} />}
    </NodeDialog>
  );
}

function ChapterForm({
  chapter,
  parts,
  onClose,
  onSave,
  onDelete,
}: ChapterSettingsDialogProps & { chapter: Chapter }) {
  const [title, setTitle] = useState(chapter.title);
  const [partId, setPartId] = useState(chapter.part_id ?? '');
  const [target, setTarget] = useState(String(chapter.target_word_count));
  const [unlink, setUnlink] = useState(false);
  const { busy, finish } = useDialogWrite(onClose);

  return (
    <DialogForm
      onSubmit={() => {
        if (title.trim() === '') return;
        void finish(() =>
          onSave({
            title: title.trim(),
            target_word_count: parseCount(target),
            part_id: partId === '' ? null : partId,
          }),
        );
      }}
      busy={busy}
      saveLabel="Save Changes"
      saveDisabled={title.trim() === ''}
      onCancel={onClose}
      onDelete={() => void finish(() => onDelete(unlink))}
    >
      <TextField
        label="Chapter Title"
        placeholder="e.g., Introduction"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
      />
      <SelectField
        label="Part"
        value={partId}
        onChange={setPartId}
        emptyOption="No part"
        options={parts.map((part) => ({ value: part.id, label: part.title }))}
        hint="Organize chapters into parts"
      />
      <TargetField
        value={target}
        onChange={setTarget}
        placeholder="e.g., 2000"
        below={
          <p className="text-xs text-muted-foreground">
            Set a goal for this chapter to track your progress
          </p>
        }
      />
      <UnlinkCheckbox noun="chapter" checked={unlink} onChange={setUnlink} />
    </DialogForm>
  );
}
