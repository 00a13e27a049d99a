// A form control's label above it and its hint or error below; the control itself is the caller's.

import { useId, type ReactNode } from 'react';

export interface FieldFrameProps {
  label: string;
  /** Shown under the control (hints, strength bars, errors). */
  below?: ReactNode;
  /** The control, given the id its label points at. */
  children: (id: string) => ReactNode;
}

export function FieldFrame({ label, below, children }: FieldFrameProps) {
  const id = useId();
  return (
    <div className="space-y-1.5">
      <label htmlFor={id} className="block text-sm font-medium">
        {label}
      </label>
      {children(id)}
      {below}
    </div>
  );
}
