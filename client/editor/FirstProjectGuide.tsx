// Encouragement for an author's first book while its open section is still empty: a heading
// over the text, a tip after 2 s, and after 12 s of nothing written an offer of an outline.

import { useEffect, useState } from 'react';
import { Button, toast } from '../core';

const tipDelayMs = 2_000;
const outlineOfferDelayMs = 12_000;

export interface FirstProjectGuideProps {
  /** Changes with every edit, so the outline offer waits for 12 s without one. */
  changeCount: number;
}

export function FirstProjectGuide({ changeCount }: FirstProjectGuideProps) {
  const [tipShown, setTipShown] = useState(false);
  const [tipDismissed, setTipDismissed] = useState(false);
  const [offerShown, setOfferShown] = useState(false);
  const [offerDismissed, setOfferDismissed] = useState(false);

  useEffect(() => {
    const timer = window.setTimeout(() => setTipShown(true), tipDelayMs);
    return () => window.clearTimeout(timer);
  }, []);

  useEffect(() => {
    setOfferShown(false);
    const timer = window.setTimeout(() => setOfferShown(true), outlineOfferDelayMs);
    return () => window.clearTimeout(timer);
  }, [changeCount]);

  return (
    <div className="mx-auto max-w-3xl space-y-3 px-6 pt-6">
      <div>
        <p className="text-lg font-semibold">Start your first chapter.</p>
        <p className="text-sm text-muted-foreground">
          Don&apos;t overthink it — just write what comes to mind. You can always revise later.
        </p>
      </div>
      {tipShown && !tipDismissed && (
        <div
          role="note"
          className="flex items-start justify-between rounded-md border border-border p-3 text-sm"
        >
          <div>
            <p className="font-medium">Tip</p>
            <p className="text-muted-foreground">Lumeric autosaves everything while you write.</p>
          </div>
          <button type="button" aria-label="Dismiss" onClick={() => setTipDismissed(true)}>
            ×
          </button>
        </div>
      )}
      {offerShown && !offerDismissed && (
        <div
          role="note"
          className="flex items-center justify-between gap-3 rounded-md border border-border p-3 text-sm"
        >
          <p>Want help outlining your first chapter?</p>
          <div className="flex items-center gap-2">
            <Button
              size="sm"
              onClick={() => {
                setOfferDismissed(true);
                toast({
                  title: 'Coming soon',
                  description: 'AI outline generation will be available soon!',
                });
              }}
            >
              Generate a Starter Outline
            </Button>
            <button type="button" aria-label="Dismiss" onClick={() => setOfferDismissed(true)}>
              ×
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
