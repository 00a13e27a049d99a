// The check box of every form: the browser's own control, drawn in the product's colours, with
// its label (and an optional line of explanation) beside it.

import { Check } from 'lucide-react';
import type { ReactNode } from 'react';

export interface CheckboxProps {
  label: ReactNode;
  /** A muted line under the label. */
  description?: ReactNode;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
}

/** The drawn box or circle of a choice; the native input under it keeps keyboard and readers. */
export const choiceInputClasses =
  'peer size-4 shrink-0 cursor-pointer appearance-none border border-muted-foreground/60 bg-background transition-colors checked:border-primary focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary disabled:cursor-not-allowed disabled:opacity-50';

export function Checkbox({ label, description, checked, onChange, disabled }: CheckboxProps) {
  return (
    <label className="flex items-start gap-2 text-sm">
      <span className="relative mt-0.5 inline-flex">
        <input
          type="checkbox"
          checked={checked}
          disabled={disabled}
          onChange={(event) => onChange(event.target.checked)}
          className={`${choiceInputClasses} rounded checked:bg-primary`}
        />
        <Check
          aria-hidden
          strokeWidth={3}
          className="pointer-events-none absolute inset-0 hidden size-4 p-0.5 text-primary-foreground peer-checked:block"
        />
      </span>
      <span>
        {label}
        {description !== undefined && (
          <span className="block text-muted-foreground">{description}</span>
        )}
      </span>
    </label>
  );
}
