import type { ReactNode } from 'react';
import { TextField } from './TextField';

/** A word goal: a whole number of at least 0, held as typed (see parseCount). */
export function TargetField(props: {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  below?: ReactNode;
}) {
  return (
    <TextField
      label="Target Word Count"
      type="number"
      min={0}
      value={props.value}
      placeholder={props.placeholder}
      below={props.below}
      onChange={(event) => props.onChange(event.target.value)}
    />
  );
}
