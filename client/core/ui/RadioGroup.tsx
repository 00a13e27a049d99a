// One choice out of a few, as round buttons under a legend: the browser's own radio inputs
// (keyboard and screen readers as usual), drawn in the product's colours.

import { useId } from 'react';
import { choiceInputClasses } from './Checkbox';

export interface RadioChoice<Value extends string> {
  value: Value;
  label: string;
}

export interface RadioGroupProps<Value extends string> {
  legend: string;
  choices: readonly RadioChoice<Value>[];
  value: Value;
  onChange: (value: Value) => void;
  disabled?: boolean;
  /** Side by side instead of one under another. */
  inline?: boolean;
}

export function RadioGroup<Value extends string>({
  legend,
  choices,
  value,
  onChange,
  disabled,
  inline = false,
}: RadioGroupProps<Value>) {
  const name = useId();
  return (
    <fieldset className="space-y-2">
      <legend className="mb-2 text-sm font-medium">{legend}</legend>
      <div className={inline ? 'flex flex-wrap gap-x-4 gap-y-2' : 'space-y-2'}>
        {choices.map((choice) => (
          <label key={choice.value} className="flex items-center gap-2 text-sm">
            <input
              type="radio"
              name={name}
              value={choice.value}
              checked={value === choice.value}
              disabled={disabled}
              onChange={() => onChange(choice.value)}
              className={`${choiceInputClasses} rounded-full checked:border-[5px]`}
            />
            {choice.label}
          </label>
        ))}
      </div>
    </fieldset>
  );
}
