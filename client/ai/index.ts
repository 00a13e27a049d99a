// Lumeric AI: the writing coach's chat panel and the planner forms' field suggestions, both
// answered by the assistant function.

export { FieldSuggestions } from './suggestions/FieldSuggestions';
export type { FieldSuggestionsProps } from './suggestions/FieldSuggestions';
export { SuggestButton } from './suggestions/SuggestButton';
export { SuggestionCard } from './suggestions/SuggestionCard';
export { useAiSuggestions } from './suggestions/useAiSuggestions';
export type { AiSuggestions, SuggestionSource } from './suggestions/useAiSuggestions';
export type { RelatedItem, SuggestionContext } from './suggestions/suggestionPrompts';
export {
  applySuggestion,
  splitSuggestion,
  suggestLabel,
  suggestionKinds,
} from './suggestions/suggestionTypes';
export type {
  FieldSuggestionType,
  Suggestion,
  SuggestionType,
} from './suggestions/suggestionTypes';
export { LumericAiPanel } from './chat/LumericAiPanel';
export type { LumericAiPanelProps } from './chat/LumericAiPanel';
export { SuggestionPickerDialog } from './suggestions/SuggestionPickerDialog';
export type {
  RecordSuggestionType,
  SuggestedRecord,
  SuggestionPickerDialogProps,
} from './suggestions/SuggestionPickerDialog';
