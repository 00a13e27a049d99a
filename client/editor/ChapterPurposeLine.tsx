// The one-line intent of the open section's chapter, shown above the text, and the dialog that
// sets it.

import * as Dialog from '@radix-ui/react-dialog';
import { useState } from 'react';
import { Button, logger, toast, toastFailure } from '../core';
import { PurposeSaveError, sectionService } from './sectionService';

export const purposeMaxLength = 500;

export interface ChapterPurposeLineProps {
  chapterId: string;
  purpose: string | null;
  canWrite: boolean;
  /** Called after a save so the purpose is read again. */
  onSaved: () => void;
}

export function ChapterPurposeLine({
  chapterId,
  purpose,
  canWrite,
  onSaved,
}: ChapterPurposeLineProps) {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);
  const hasPurpose = purpose !== null && purpose.trim() !== '';

  const openDialog = () => {
    setText(purpose ?? '');
    setOpen(true);
  };

  const save = async () => {
    setSaving(true);
    try {
      if (!(await sectionService.isSignedIn())) {
        toast({
          title: 'Session expired',
          description: 'Please sign in again to save changes.',
          variant: 'destructive',
        });
        return;
      }
      const trimmed = text.trim();
      await sectionService.saveChapterPurpose(chapterId, trimmed === '' ? null : trimmed);
      toast({ title: 'Purpose saved', description: 'Your chapter focus has been updated.' });
      setOpen(false);
      onSaved();
    } catch (error) {
      const code = error instanceof PurposeSaveError ? error.code : null;
      logger.error('Error saving chapter purpose', error, { chapterId, code });
      toastFailure('The chapter purpose was not saved', error);
    } finally {
      setSaving(false);
    }
  };

  const link = (label: string) =>
    canWrite ? (
      <button type="button" onClick={openDialog} className="ml-2 text-primary hover:underline">
        {label}
      </button>
    ) : null;

  return (
    <div className="border-b border-border px-6 py-2 text-sm text-muted-foreground">
      {hasPurpose ? (
        <p>
          <span className="font-medium">Chapter focus: </span>
          {purpose}
          {link('Edit')}
        </p>
      ) : (
        <p>
          This chapter doesn&apos;t have a purpose set yet. A one-line intent can help you stay
          focused.
          {link('Set purpose')}
        </p>
      )}
      <Dialog.Root open={open} onOpenChange={setOpen}>
        <Dialog.Portal>
          <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
          <Dialog.Content className="fixed left-1/2 top-1/2 z-50 w-[min(32rem,92vw)] -translate-x-1/2 -translate-y-1/2 rounded-lg border border-border bg-background p-6 shadow-lg">
            <Dialog.Title className="text-lg font-semibold">Chapter Purpose</Dialog.Title>
            <Dialog.Description className="mt-1 text-sm text-muted-foreground">
              Set a one-line focus statement for this chapter. This helps you stay on track while
              writing.
            </Dialog.Description>
            <textarea
              aria-label="Chapter purpose"
              value={text}
              maxLength={purposeMaxLength}
              onChange={(event) => setText(event.target.value)}
              placeholder="e.g., This chapter introduces the main conflict and establishes the protagonist's motivation..."
              rows={3}
              className="mt-4 w-full rounded-md border border-border bg-background p-2 text-sm"
            />
            <div className="mt-4 flex justify-end gap-2">
              <Button variant="outline" onClick={() => setOpen(false)}>
                Cancel
              </Button>
              <Button disabled={saving} onClick={() => void save()}>
                {saving ? 'Saving...' : 'Save purpose'}
              </Button>
            </div>
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    </div>
  );
}
