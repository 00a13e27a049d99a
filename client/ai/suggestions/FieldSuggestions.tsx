// A text field's Suggest button with its card: what a planner form places beside a field whose
// suggestions are applied to the field itself (not beats or events, which a dialog turns into
// records).

import { SuggestButton } from './SuggestButton';
import { SuggestionCard } from './SuggestionCard';
import {
  applySuggestion,
  suggestLabel,
  suggestionKinds,
  type FieldSuggestionType,
} from './suggestionTypes';
import { useAiSuggestions, type SuggestionSource } from './useAiSuggestions';
import type { SuggestionContext } from './suggestionPrompts';

export interface FieldSuggestionsProps {
  type: FieldSuggestionType;
  source: SuggestionSource;
  /** The item's values as the form holds them now, read when the button is pressed. */
  values: SuggestionContext['values'];
  /** The field's current text. */
  value: string;
  onChange: (next: string) => void;
  disabled?: boolean;
}

export function FieldSuggestions({
  type,
  source,
  values,
  value,
  onChange,
  disabled,
}: FieldSuggestionsProps) {
  const { fetch, suggestions, loading, error, clear } = useAiSuggestions(type, source);
  return (
    <div>
      <SuggestButton
        label={suggestLabel(type, value)}
        loading={loading}
        disabled={disabled}
        onClick={() => void fetch(values)}
      />
      <SuggestionCard
        title={suggestionKinds[type].title}
        suggestions={suggestions}
        loading={loading}
        error={error}
        onApply={(suggestion) => onChange(applySuggestion[type](value, suggestion.text))}
        onClose={clear}
      />
    </div>
  );
}
