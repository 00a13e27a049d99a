// A chapter's title, part and goal, and its deletion.

import { useState } from 'react';
import { RecordForm, type FieldSpec, type FormValues } from '../../core';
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

function chapterFields(parts: Part[]): FieldSpec<keyof ChapterChanges>[] {
  return [
    {
      kind: 'text',
      name: 'title',
      label: 'Chapter Title',
      placeholder: 'e.g., Introduction',
      required: true,
    },
    {
      kind: 'select',
      name: 'part_id',
      label: 'Part',
      emptyOption: 'No part',
      options: parts.map((part) => ({ value: part.id, label: part.title })),
      hint: 'Organize chapters into parts',
    },
    {
      kind: 'number',
      name: 'target_word_count',
      label: 'Target Word Count',
      min: 0,
      placeholder: 'e.g., 2000',
      hint: 'Set a goal for this chapter to track your progress',
    },
  ];
}

/** The form's checked values as the chapter stores them: no goal is a goal of 0. */
function chapterChanges(values: FormValues): ChapterChanges {
  return {
    title: String(values.title),
    part_id: typeof values.part_id === 'string' ? values.part_id : null,
    target_word_count: typeof values.target_word_count === 'number' ? values.target_word_count : 0,
  };
}

function ChapterForm({
  chapter,
  parts,
  onClose,
  onSave,
  onDelete,
}: ChapterSettingsDialogProps & { chapter: Chapter }) {
  const [unlink, setUnlink] = useState(false);
  return (
    <RecordForm
      fields={chapterFields(parts)}
      initial={{
        title: chapter.title,
        part_id: chapter.part_id,
        target_word_count: String(chapter.target_word_count),
      }}
      onSave={(values) => onSave(chapterChanges(values))}
      onClose={onClose}
      saveLabel="Save Changes"
      holdSaveWhileBlank
      onCancel={onClose}
      onDelete={() => onDelete(unlink)}
    >
      <UnlinkCheckbox noun="chapter" checked={unlink} onChange={setUnlink} />
    </RecordForm>
  );
}
