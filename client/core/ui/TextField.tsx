import { useId, type InputHTMLAttributes, type ReactNode } from 'react';

export interface TextFieldProps extends InputHTMLAttributes<HTMLInputElement> {
  label: string;
  /** Shown under the field (hints, strength bars, errors). */
  below?: ReactNode;
}

export function TextField({ label, below, className = '', ...input }: TextFieldProps) {
  const id = useId();
  return (
    <div className="space-y-1.5">
      <label htmlFor={id} className="block text-sm font-medium">
        {label}
      </label>
      <input
        id={id}
        className={`h-10 w-full rounded-md border border-border bg-background px-3 disabled:opacity-50 ${className}`}
        {...input}
      />
      {below}
    </div>
  );
}
