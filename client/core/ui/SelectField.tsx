import { FieldFrame } from './FieldFrame';

export interface SelectFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  /** The first entry, standing for "nothing chosen" (value ""); none without it. */
  emptyOption?: string;
  options: { value: string; label: string }[];
  hint?: string;
}

export function SelectField({
  label,
  value,
  onChange,
  emptyOption,
  options,
  hint,
}: SelectFieldProps) {
  return (
    <FieldFrame
      label={label}
      below={hint !== undefined && <p className="text-xs text-muted-foreground">{hint}</p>}
    >
      {(id) => (
        <select
          id={id}
          className="h-10 w-full rounded-md border border-border bg-background px-3"
          value={value}
          onChange={(event) => onChange(event.target.value)}
        >
          {emptyOption !== undefined && <option value="">{emptyOption}</option>}
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      )}
    </FieldFrame>
  );
}
