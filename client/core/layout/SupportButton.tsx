// The header's support entry. The support dialog itself comes with the desktop integration;
// until then the button opens a plain dialog with its name.

import * as Dialog from '@radix-ui/react-dialog';
import { Button } from '../ui/Button';
import { WithTooltip } from '../ui/WithTooltip';

export function SupportButton() {
  return (
    <Dialog.Root>
      <WithTooltip text="Get Support & Feedback">
        <Dialog.Trigger asChild>
          <Button variant="ghost" size="icon" aria-label="Get Support & Feedback">
            <span aria-hidden="true">?</span>
          </Button>
        </Dialog.Trigger>
      </WithTooltip>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
        <Dialog.Content
          aria-describedby={undefined}
          className="fixed top-1/2 left-1/2 z-50 w-[90vw] max-w-md -translate-x-1/2 -translate-y-1/2 space-y-4 rounded-xl border border-border bg-card p-6"
        >
          <Dialog.Title className="text-lg font-semibold">Get Support & Feedback</Dialog.Title>
          <Dialog.Close asChild>
            <Button variant="outline">Close</Button>
          </Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
