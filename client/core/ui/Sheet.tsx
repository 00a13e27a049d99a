// A panel that slides over the page from its end edge (from the bottom on a narrow screen), for
// views that sit beside what opened them: a relationship, the groups, a character's details.

import * as Dialog from '@radix-ui/react-dialog';
import type { ReactNode } from 'react';
import { useScreenWidth } from '../platform/screenWidth';

export interface SheetProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description: string;
  children: ReactNode;
  /** A wider panel on wide screens, for tables. */
  wide?: boolean;
}

export function Sheet({ open, onOpenChange, title, description, children, wide }: SheetProps) {
  const narrow = useScreenWidth() === 'narrow';
  const place = narrow
    ? 'inset-x-0 bottom-0 max-h-[85vh] rounded-t-xl border-t'
    : `inset-y-0 end-0 h-full w-full border-s ${wide ? 'max-w-3xl' : 'max-w-md'}`;
  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/50" />
        <Dialog.Content
          className={`fixed z-50 space-y-4 overflow-y-auto border-border bg-card p-6 text-card-foreground shadow-lg ${place}`}
        >
          <div className="flex items-start justify-between gap-2">
            <Dialog.Title className="text-lg font-semibold">{title}</Dialog.Title>
            <Dialog.Close aria-label="Close" className="rounded px-2 text-lg hover:bg-muted">
              ×
            </Dialog.Close>
          </div>
          <Dialog.Description className="text-sm text-muted-foreground">
            {description}
          </Dialog.Description>
          {children}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
