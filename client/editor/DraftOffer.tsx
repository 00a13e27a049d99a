// Text of the open section that this device holds but the backend service does not: the author
// chooses to bring it back or to let it go. Until then the section cannot be edited, so the
// draft cannot be overwritten unseen.

import { Button } from '../core';
import type { SectionDraft } from './pendingSaves';

export interface DraftOfferProps {
  draft: SectionDraft;
  /** The section's stored `updated_at`. */
  storedAt: string;
  onRestore: () => void;
  onDiscard: () => void;
}

export function DraftOffer({ draft, storedAt, onRestore, onDiscard }: DraftOfferProps) {
  const newer = draft.timestamp > Date.parse(storedAt);
  return (
    <div
      role="alert"
      className="mx-6 mt-4 flex flex-wrap items-center justify-between gap-3 rounded-md border border-amber-400 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950/40 dark:text-amber-100"
    >
      <p>
        {newer
          ? 'This device has text of this section that was never saved'
          : 'This device has older unsaved text of this section'}{' '}
        (from {new Date(draft.timestamp).toLocaleString()}).
      </p>
      <div className="flex gap-2">
        <Button size="sm" variant="outline" onClick={onDiscard}>
          Discard
        </Button>
        <Button size="sm" onClick={onRestore}>
          Restore
        </Button>
      </div>
    </div>
  );
}
