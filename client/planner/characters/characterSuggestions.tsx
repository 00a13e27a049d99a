// The character form's suggestions: traits, flaws, goals and motivations, each asked from what
// the form holds and applied to its own field.

import type { ReactNode } from 'react';
import { FieldSuggestions, type FieldSuggestionType } from '../../ai';
import type { Book } from '../../books';
import type { FieldAddOnProps, FormValues } from '../../core';

const suggestedFields: Record<string, FieldSuggestionType> = {
  personality: 'character-personality',
  flaws: 'character-flaws',
  goals: 'character-goals',
  motivations: 'character-motivations',
};

const textValues = (values: FormValues) =>
  Object.fromEntries(
    Object.entries(values).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );

export function characterSuggestions(
  book: Pick<Book, 'id' | 'title' | 'genre'>,
): Record<string, (form: FieldAddOnProps) => ReactNode> {
  const source = { bookId: book.id, bookTitle: book.title, genre: book.genre };
  return Object.fromEntries(
    Object.entries(suggestedFields).map(([field, type]) => [
      field,
      ({ values, value, onChange, disabled }: FieldAddOnProps) => (
        <FieldSuggestions
          type={type}
          source={source}
          values={textValues(values)}
          value={typeof value === 'string' ? value : ''}
          onChange={onChange}
          disabled={disabled}
        />
      ),
    ]),
  );
}
