// The consistency warnings as the card and the dialog list them: the message, what it is about,
// "View" (the section that shows it) and, on the card, a dismiss button.

import { X } from 'lucide-react';
import { Button } from '../../core';
import { bookCheckNames, sectionOfWarning, type BookWarning } from './bookChecks';

export function ConsistencyList(props: {
  warnings: readonly BookWarning[];
  onView: (section: ReturnType<typeof sectionOfWarning>) => void;
  onDismiss?: () => void;
}) {
  return (
    <ul className="max-h-72 space-y-2 overflow-y-auto">
      {props.warnings.map((warning) => (
        <li
          key={warning.id}
          className={`flex items-start gap-2 rounded-md border p-2 text-sm ${warning.severity === 'error' ? 'border-destructive' : 'border-amber-500/50'}`}
        >
          <div className="min-w-0 flex-1">
            <p>{warning.message}</p>
            <p className="text-xs text-muted-foreground">
              {warning.itemType}: {warning.itemName}
            </p>
          </div>
          <Button
            variant="outline"
            size="sm"
            onClick={() => props.onView(sectionOfWarning(warning.type))}
          >
            View
          </Button>
          {props.onDismiss !== undefined && (
            <Button variant="ghost" size="icon" aria-label="Dismiss" onClick={props.onDismiss}>
              <X aria-hidden className="size-4" />
            </Button>
          )}
        </li>
      ))}
    </ul>
  );
}

/** What the checks look for, saying plainly which this version does not run yet. */
export function CheckedThings() {
  return (
    <details className="text-sm">
      <summary className="cursor-pointer text-muted-foreground">What is checked</summary>
      <p className="mt-1">Checks for inconsistencies within this book, including:</p>
      <ul className="list-disc ps-5">
        {bookCheckNames.map((check) => (
          <li key={check.name}>
            {check.name}
            {!check.available && ' (not available yet in this version of Lumeric)'}
          </li>
        ))}
      </ul>
    </details>
  );
}
