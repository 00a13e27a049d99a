import type { InputHTMLAttributes, ReactNode } from 'react';
import { FieldFrame } from './FieldFrame';

export interface TextFieldProps extends InputHTMLAttributes<HTMLInputElement> {
  label: string;
  /** Shown under the field (hints, strength bars, errors). */
  below?: ReactNode;
}

export function TextField({ label, below, className = '', ...input }: TextFieldProps) {
  return (
    <FieldFrame label={label} below={below}>
      {(id) => (
        <input
          id={id}
          className={`h-10 w-full rounded-md border border-border bg-background px-3 disabled:opacity-50 ${className}`}
          {...input}
        />
      )}
    </FieldFrame>
  );
}
