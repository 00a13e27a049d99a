// A quiet line over data shown from an earlier read while the service cannot give a fresh one:
// says so in plain words, offers a retry, and retries by itself now and then.

import { CloudOff } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { Button } from './Button';

const retryEveryMs = 15_000;

export interface StaleNoticeProps {
  /** What is shown, as a sentence: "These are your books as they were last loaded." */
  what: string;
  /** Why nothing fresher is shown, as a sentence. */
  reason: string;
  onRetry: () => void;
  /** Set while a retry runs; the button waits for it. */
  retrying: boolean;
}

export function StaleNotice({ what, reason, onRetry, retrying }: StaleNoticeProps) {
  const retry = useRef(onRetry);
  retry.current = onRetry;
  useEffect(() => {
    const timer = window.setInterval(() => retry.current(), retryEveryMs);
    return () => window.clearInterval(timer);
  }, []);
  return (
    <div
      role="status"
      className="flex flex-wrap items-center gap-x-3 gap-y-1 rounded-md border border-border bg-muted px-3 py-2 text-sm text-muted-foreground"
    >
      <CloudOff aria-hidden className="size-4 shrink-0" />
      <span className="min-w-0 flex-1">
        {reason} {what}
      </span>
      <Button variant="outline" size="sm" disabled={retrying} onClick={onRetry}>
        {retrying ? 'Retrying...' : 'Retry'}
      </Button>
    </div>
  );
}
