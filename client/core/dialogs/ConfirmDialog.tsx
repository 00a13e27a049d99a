// The confirmation convention: an action that deletes or cannot be undone runs only after the
// dialog's destructive button; "Cancel", Escape or a click outside close it with no effect.

import * as AlertDialog from '@radix-ui/react-alert-dialog';
import type { ReactNode } from 'react';

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: ReactNode;
  /** The action's verb: "Delete", "Remove", ... */
  confirmLabel: string;
  onConfirm: () => void;
}

/** "Are you sure you want to delete this {thing}? This action cannot be undone." */
export function deleteConfirmationText(thing: string): string {
  return `Are you sure you want to delete this ${thing}? This action cannot be undone.`;
}

export function ConfirmDialog(props: ConfirmDialogProps) {
  return (
    <AlertDialog.Root open={props.open} onOpenChange={props.onOpenChange}>
      <AlertDialog.Portal>
        <AlertDialog.Overlay
          className="fixed inset-0 z-50 bg-black/50"
          onClick={() => props.onOpenChange(false)}
        />
        <AlertDialog.Content className="fixed top-1/2 left-1/2 z-50 w-[90vw] max-w-md -translate-x-1/2 -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6 text-card-foreground shadow-lg">
          <AlertDialog.Title className="text-lg font-semibold">{props.title}</AlertDialog.Title>
          <AlertDialog.Description className="text-sm text-muted-foreground">
            {props.description}
          </AlertDialog.Description>
          <div className="flex justify-end gap-2">
            <AlertDialog.Cancel className="h-10 rounded-md border border-border px-4">
              Cancel
            </AlertDialog.Cancel>
            <AlertDialog.Action
              className="h-10 rounded-md bg-destructive px-4 text-destructive-foreground"
              onClick={props.onConfirm}
            >
              {props.confirmLabel}
            </AlertDialog.Action>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
