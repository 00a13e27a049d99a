// The outline item form: type, parent, title, summary and, for a new item under a parent that
// already has children, where among them it goes. What the form shows is what it saves: an add
// menu's entry opens it with that type and parent chosen. The parents offered never include the
// item itself or anything below it.

import { useState } from 'react';
import {
  DialogForm,
  FieldFrame,
  FormDialog,
  SelectField,
  TextField,
  toast,
  useDialogWrite,
} from '../../core';
import type { OutlineItem } from './outlineRecords';
import {
  parentCandidates,
  siblingsUnder,
  type InsertPosition,
  type OutlineItemType,
} from './outlineTree';

export const typeLabels: Record<OutlineItemType, string> = {
  part: 'Part',
  chapter: 'Chapter',
  scene: 'Scene',
  section: 'Section',
};

export interface OutlineItemValues {
  item_type: OutlineItemType;
  parent_id: string | null;
  title: string;
  summary: string | null;
  position: InsertPosition;
}

export interface OutlineItemDialogProps {
  /** The item edited, or null for a new one. */
  editing: OutlineItem | null;
  /** A new item's first choices (an add menu's entry). */
  start: { item_type: OutlineItemType; parent_id: string | null };
  items: readonly OutlineItem[];
  fiction: boolean;
  onSave: (values: OutlineItemValues) => Promise<boolean>;
  onClose: () => void;
}

export function OutlineItemDialog({
  editing,
  start,
  items,
  fiction,
  onSave,
  onClose,
}: OutlineItemDialogProps) {
  const [type, setType] = useState<OutlineItemType>(
    (editing?.item_type as OutlineItemType | undefined) ?? start.item_type,
  );
  const [parentId, setParentId] = useState(editing?.parent_id ?? start.parent_id ?? '');
  const [title, setTitle] = useState(editing?.title ?? '');
  const [summary, setSummary] = useState(editing?.summary ?? '');
  const [position, setPosition] = useState('end');
  const { busy, finish } = useDialogWrite(onClose);

  const types: OutlineItemType[] = ['part', 'chapter', fiction ? 'scene' : 'section'];
  const candidates = parentCandidates(items, type, editing?.id ?? null);
  const parentShown = candidates.some((candidate) => candidate.id === parentId) ? parentId : '';
  const children = parentShown === '' ? [] : siblingsUnder(items, parentShown);
  const positionShown =
    position === 'start' || children.some((child) => child.id === position) ? position : 'end';

  const save = () => {
    if (title.trim() === '') {
      toast({ title: 'Error', description: 'Title is required', variant: 'destructive' });
      return;
    }
    void finish(() =>
      onSave({
        item_type: type,
        parent_id: parentShown === '' ? null : parentShown,
        title: title.trim(),
        summary: summary.trim() === '' ? null : summary.trim(),
        position:
          positionShown === 'end'
            ? { at: 'end' }
            : positionShown === 'start'
              ? { at: 'start' }
              : { at: 'after', siblingId: positionShown },
      }),
    );
  };

  return (
    <FormDialog
      open
      onOpenChange={(open) => !open && !busy && onClose()}
      title={editing === null ? 'Create Outline Item' : 'Edit Outline Item'}
      description={editing === null ? 'Add a new item to your outline' : 'Update your outline item'}
    >
      <DialogForm
        onSubmit={save}
        busy={busy}
        saveLabel={editing === null ? 'Create' : 'Update'}
        onCancel={onClose}
      >
        <FieldFrame label="Type *">
          {(id) => (
            <select
              id={id}
              className="h-10 w-full rounded-md border border-border bg-background px-3 disabled:opacity-50"
              value={type}
              disabled={editing !== null}
              onChange={(event) => setType(event.target.value as OutlineItemType)}
            >
              {types.map((entry) => (
                <option key={entry} value={entry}>
                  {typeLabels[entry]}
                </option>
              ))}
            </select>
          )}
        </FieldFrame>
        {candidates.length > 0 && (
          <SelectField
            label="Parent"
            value={parentShown}
            onChange={setParentId}
            emptyOption="None (root level)"
            options={candidates.map((candidate) => ({
              value: candidate.id,
              label: `${typeLabels[candidate.item_type as OutlineItemType] ?? candidate.item_type}: ${candidate.title}`,
            }))}
          />
        )}
        <TextField
          label="Title *"
          placeholder="Outline item title"
          value={title}
          autoFocus
          onChange={(event) => setTitle(event.target.value)}
        />
        <FieldFrame label="Summary">
          {(id) => (
            <textarea
              id={id}
              rows={4}
              className="w-full rounded-md border border-border bg-background px-3 py-2"
              placeholder="Brief summary of this item..."
              value={summary}
              onChange={(event) => setSummary(event.target.value)}
            />
          )}
        </FieldFrame>
        {editing === null && children.length > 0 && (
          <FieldFrame label="Insert Position">
            {(id) => (
              <select
                id={id}
                className="h-10 w-full rounded-md border border-border bg-background px-3"
                value={positionShown}
                onChange={(event) => setPosition(event.target.value)}
              >
                <option value="start">At the beginning</option>
                {children.map((child) => (
                  <option key={child.id} value={child.id}>
                    After: {child.title}
                  </option>
                ))}
                <option value="end">At the end</option>
              </select>
            )}
          </FieldFrame>
        )}
      </DialogForm>
    </FormDialog>
  );
}
