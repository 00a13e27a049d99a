// Text of the open section that this device holds but the backend service does not: the author
// chooses to bring it back or to let it go. Until then the section cannot be edited, so the
// draft cannot be overwritten unseen. Only a draft newer than the saved text is offered, and
// the offer shows both times and where the two texts differ.

import { Button } from '../core';
import type { SectionDraft } from './pendingSaves';
import { textDifference } from './textDifference';

export interface DraftOfferProps {
  draft: SectionDraft;
  /** The section's stored text and `updated_at`. */
  storedHtml: string;
  storedAt: string;
  onRestore: () => void;
  onDiscard: () => void;
}

function timeOf(milliseconds: number): string {
  return new Date(milliseconds).toLocaleString();
}

export function DraftOffer({ draft, storedHtml, storedAt, onRestore, onDiscard }: DraftOfferProps) {
  const difference = textDifference(storedHtml, draft.content);
  return (
    <div
      role="alert"
      className="mx-6 mt-4 flex flex-col gap-3 rounded-md border border-amber-400 bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-950/40 dark:text-amber-100"
    >
      <p>
        This device has newer text of this section that was never saved (from{' '}
        {timeOf(draft.timestamp)}; the saved text is from {timeOf(Date.parse(storedAt))}).
      </p>
      {difference !== null && (
        <p aria-label="What differs" className="rounded bg-background/60 p-2 leading-relaxed">
          {difference.moreBefore && '… '}
          {difference.before}{' '}
          {difference.removed !== '' && (
            <del aria-label="Saved text" className="bg-red-100 dark:bg-red-950/60">
              {difference.removed}
            </del>
          )}{' '}
          {difference.added !== '' && (
            <ins aria-label="Text on this device" className="bg-green-100 dark:bg-green-950/60">
              {difference.added}
            </ins>
          )}{' '}
          {difference.after}
          {difference.moreAfter && ' …'}
        </p>
      )}
      <div className="flex justify-end gap-2">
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
