// What a screen shows in place of something it could not load: what failed, why in plain words,
// and a way to try again. Never an empty list: an author must not think their work is gone.

import { failureSentence } from '../errors/failureSentence';
import { Button } from './Button';

export interface LoadFailureProps {
  /** What could not be loaded, as a sentence: "Your books could not be loaded." */
  what: string;
  error: unknown;
  onRetry: () => void;
  /** Set while the retry runs; the button waits for it. */
  retrying?: boolean;
  /** A one-line notice above content still shown, instead of a panel on its own. */
  compact?: boolean;
}

export function LoadFailure({
  what,
  error,
  onRetry,
  retrying = false,
  compact = false,
}: LoadFailureProps) {
  const retry = (
    <Button variant="outline" size="sm" disabled={retrying} onClick={onRetry}>
      {retrying ? 'Retrying...' : 'Retry'}
    </Button>
  );
  if (compact) {
    return (
      <div role="alert" className="flex flex-wrap items-center gap-2 text-sm">
        <span className="text-destructive">{what}</span>
        <span className="text-muted-foreground">{failureSentence(error)}</span>
        {retry}
      </div>
    );
  }
  return (
    <div role="alert" className="space-y-2 rounded-xl border border-destructive/40 p-4 text-sm">
      <p className="font-semibold text-destructive">{what}</p>
      <p className="text-muted-foreground">{failureSentence(error)}</p>
      {retry}
    </div>
  );
}
