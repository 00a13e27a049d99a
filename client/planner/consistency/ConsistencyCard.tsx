// The overview's card of the book's consistency check: shown while the check finds something and
// the author has not hidden it for this book; dismissing any warning hides the whole card.

import { Card } from '../../core';
import type { SectionId } from '../frame/plannerSections';
import { useBookConsistency, useConsistencyHidden } from './bookConsistency';
import { CheckedThings, ConsistencyList } from './ConsistencyList';

const counted = (count: number, noun: string) => `${count} ${noun}${count > 1 ? 's' : ''}`;

export function ConsistencyCard({
  bookId,
  onChoose,
}: {
  bookId: string;
  onChoose: (section: SectionId) => void;
}) {
  const check = useBookConsistency(bookId);
  const [hidden, hide] = useConsistencyHidden(bookId);
  const warnings = check.data?.warnings ?? [];
  if (hidden || warnings.length === 0) return null;
  const errors = warnings.filter((warning) => warning.severity === 'error').length;
  const plain = warnings.length - errors;
  return (
    <section aria-labelledby="consistency-card-title">
      <Card className="space-y-3">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <div className="flex flex-wrap items-center gap-2">
            <h3 id="consistency-card-title" className="font-semibold">
              Book Consistency Check
            </h3>
            {errors > 0 && (
              <span className="rounded-full bg-destructive px-2 text-xs text-destructive-foreground">
                {counted(errors, 'Error')}
              </span>
            )}
            {plain > 0 && (
              <span className="rounded-full bg-amber-500/20 px-2 text-xs">
                {counted(plain, 'Warning')}
              </span>
            )}
          </div>
          <button type="button" className="text-sm underline" onClick={hide}>
            Dismiss All
          </button>
        </div>
        <CheckedThings />
        <ConsistencyList warnings={warnings} onView={onChoose} onDismiss={hide} />
      </Card>
    </section>
  );
}
