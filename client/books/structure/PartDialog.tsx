// Adding a part, or editing (and deleting) one.

import { useState } from 'react';
import {
  DialogForm,
  FormDialog,
  parseCount,
  TargetField,
  TextField,
  toast,
  useDialogWrite,
} from '../../core';
import type { Part } from '../service/bookRows';
import { UnlinkCheckbox } from './UnlinkCheckbox';

export interface PartDialogProps {
  /** The part being edited; null adds a new one. */
  part: Part | null;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Resolves true when saved; the dialog then closes (and clears for a new part). */
  onSave: (title: string, targetWordCount: number) => Promise<boolean>;
  onDelete: (unlink: boolean) => Promise<boolean>;
}

export function PartDialog(props: PartDialogProps) {
  const { part, open } = props;
  return (
    <FormDialog
      open={open}
      onOpenChange={props.onOpenChange}
      title={part === null ? 'New Part' : 'Edit Part'}
      description={
        part === null ? 'Add a new part to organize your chapters.' : 'Update the part title.'
      }
    >
      {/* Keyed so that each opening starts from the part's stored values. */}
      {open && <PartForm key={part?.id ?? 'new'} {...props} />}
    </FormDialog>
  );
}

function PartForm({ part, onOpenChange, onSave, onDelete }: PartDialogProps) {
  const [title, setTitle] = useState(part?.title ?? '');
  const [target, setTarget] = useState(String(part?.target_word_count ?? 0));
  const [unlink, setUnlink] = useState(false);
  const { busy, finish } = useDialogWrite(() => onOpenChange(false));

  const save = () => {
    if (title.trim() === '') {
      toast({ title: 'Error', description: 'Part title cannot be empty', variant: 'destructive' });
      return;
    }
    void finish(() => onSave(title.trim(), parseCount(target)));
  };

  return (
    <DialogForm
      onSubmit={save}
      busy={busy}
      saveLabel="Save"
      onDelete={part === null ? undefined : () => void finish(() => onDelete(unlink))}
    >
      <TextField
        label="Part Title"
        placeholder="e.g., Part 1: The Beginning"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
      />
      <TargetField value={target} onChange={setTarget} />
      {part !== null && <UnlinkCheckbox noun="part" checked={unlink} onChange={setUnlink} />}
    </DialogForm>
  );
}
