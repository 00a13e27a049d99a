import { RadioGroup, type RadioChoice } from '../../core';
import type { BookType } from '../service/bookRows';

const choices: RadioChoice<BookType>[] = [
  { value: 'fiction', label: 'Fiction' },
  { value: 'non-fiction', label: 'Non-Fiction' },
];

/** The book type, as the create and the settings dialogs ask for it. */
export function BookTypeChoice({
  label,
  value,
  onChange,
}: {
  label: string;
  value: BookType;
  onChange: (value: BookType) => void;
}) {
  return <RadioGroup legend={label} choices={choices} value={value} onChange={onChange} inline />;
}
