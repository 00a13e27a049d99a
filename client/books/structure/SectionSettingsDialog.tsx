// A section's title, status and goal, and its deletion.

import { useState } from 'react';
import { DialogForm, parseCount, TargetField, TextField, toast, useDialogWrite } from '../../core';
import type { SectionListing } from '../service/bookRows';
import { NodeDialog } from './NodeDialog';
import { isSectionStatus, sectionStatuses, type SectionStatus } from './sectionStatus';
import { StatusBadge } from './StatusBadge';
import { UnlinkCheckbox } from './UnlinkCheckbox';

export interface SectionChanges {
  title: string;
  target_word_count: number;
  status: SectionStatus;
}

export interface SectionSettingsDialogProps {
  section: SectionListing | null;
  onClose: () => void;
  onSave: (changes: SectionChanges) => Promise<boolean>;
  onDelete: (unlink: boolean) => Promise<boolean>;
}

export function SectionSettingsDialog(props: SectionSettingsDialogProps) {
  return (
    <NodeDialog
      node={props.section}
      onClose={props.onClose}
      title="Edit Section"
      description="Update the section title and sync with Plotweave."
    >
      {(section) => <SectionForm {...props} section={section} />}
    </NodeDialog>
  );
}

function SectionForm({
  section,
  onClose,
  onSave,
  onDelete,
}: SectionSettingsDialogProps & { section: SectionListing }) {
  const [title, setTitle] = useState(section.title);
  const [status, setStatus] = useState<SectionStatus>(
    isSectionStatus(section.status) ? section.status : 'draft',
  );
  const [target, setTarget] = useState(String(section.target_word_count));
  const [unlink, setUnlink] = useState(false);
  const { busy, finish } = useDialogWrite(onClose);

  const save = () => {
    if (title.trim() === '') {
      toast({
        title: 'Error',
        description: 'Section title cannot be empty',
        variant: 'destructive',
      });
      return;
    }
    void finish(() =>
      onSave({ title: title.trim(), target_word_count: parseCount(target), status }),
    );
  };

  return (
    <DialogForm
      onSubmit={save}
      busy={busy}
      saveLabel="Save"
      onDelete={() => void finish(() => onDelete(unlink))}
    >
      <TextField
        label="Section Title"
        placeholder="Section title"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
      />
      <fieldset className="space-y-1.5">
        <legend className="text-sm font-medium">Status</legend>
        <div className="flex flex-wrap gap-2">
          {sectionStatuses.map((value) => (
            <label
              key={value}
              className={`cursor-pointer rounded-full p-0.5 ${status === value ? 'ring-2 ring-primary' : ''}`}
            >
              <input
                type="radio"
                name="section-status"
                className="sr-only"
                checked={status === value}
                onChange={() => setStatus(value)}
              />
              <StatusBadge status={value} />
            </label>
          ))}
        </div>
        <p className="text-xs text-muted-foreground">Track editing workflow progress</p>
      </fieldset>
      <TargetField value={target} onChange={setTarget} placeholder="0" />
      <UnlinkCheckbox noun="section" checked={unlink} onChange={setUnlink} />
    </DialogForm>
  );
}
