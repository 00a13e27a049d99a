// The form inside a feature dialog: the caller's fields, then Cancel, Delete and Save on one line.

import type { ReactNode } from 'react';
import { Button } from './Button';

export interface DialogFormProps {
  /** Enter or the save button; the browser's own submit never runs. */
  onSubmit: () => void;
  /** A write is running: every button is disabled and the save button says "Saving...". */
  busy: boolean;
  saveLabel: string;
  /** Save stays disabled while this holds, e.g. while the title is blank. */
  saveDisabled?: boolean;
  /** Without it there is no Cancel button. */
  onCancel?: () => void;
  /** Without it there is no Delete button. */
  onDelete?: () => void;
  children: ReactNode;
}

export function DialogForm(props: DialogFormProps) {
  return (
    <form
      className="space-y-4"
      onSubmit={(event) => {
        event.preventDefault();
        props.onSubmit();
      }}
    >
      {props.children}
      <div className="flex justify-end gap-2">
        {props.onCancel !== undefined && (
          <Button variant="outline" disabled={props.busy} onClick={props.onCancel}>
            Cancel
          </Button>
        )}
        {props.onDelete !== undefined && (
          <Button variant="destructive" disabled={props.busy} onClick={props.onDelete}>
            Delete
          </Button>
        )}
        <Button type="submit" disabled={props.busy || props.saveDisabled === true}>
          {props.busy ? 'Saving...' : props.saveLabel}
        </Button>
      </div>
    </form>
  );
}
