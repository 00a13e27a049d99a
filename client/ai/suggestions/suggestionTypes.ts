// The kinds of field suggestion a planner form offers: the button's label, the card's title,
// the request's mode, and how an applied suggestion changes the field.

import type { AssistantMode } from '../assistant/assistantRequest';

export type SuggestionType =
  | 'character-personality'
  | 'character-flaws'
  | 'character-goals'
  | 'character-motivations'
  | 'location-details'
  | 'beat-generation'
  | 'timeline-events'
  | 'thesis-refinement'
  | 'argument-development'
  | 'claim-generation'
  | 'chapter-planning';

export interface Suggestion {
  /** "suggestion-" + the time in milliseconds + "-" + its index. */
  id: string;
  text: string;
  type: SuggestionType;
}

/** The field's new value when `suggestion` is applied to `current`. */
export type ApplySuggestion = (current: string, suggestion: string) => string;

const onNewLine: ApplySuggestion = (current, text) =>
  current.trim() === '' ? text : `${current}\n${text}`;
const afterBlankLine: ApplySuggestion = (current, text) =>
  current.trim() === '' ? text : `${current}\n\n${text}`;
const replacing: ApplySuggestion = (_current, text) => text;

export interface SuggestionKind {
  /** The Suggest button's label. */
  label: string;
  /** The card's or the dialog's title. */
  title: string;
}

/** The types whose suggestions change a field; beats and events become records in a dialog. */
export type FieldSuggestionType = Exclude<SuggestionType, 'beat-generation' | 'timeline-events'>;

export const applySuggestion: Record<FieldSuggestionType, ApplySuggestion> = {
  'character-personality': onNewLine,
  'character-flaws': onNewLine,
  'character-goals': onNewLine,
  'character-motivations': onNewLine,
  'location-details': onNewLine,
  'thesis-refinement': replacing,
  'argument-development': afterBlankLine,
  'claim-generation': replacing,
  'chapter-planning': afterBlankLine,
};

export const suggestionKinds: Record<SuggestionType, SuggestionKind> = {
  'character-personality': {
    label: 'Suggest traits',
    title: 'Personality Traits',
  },
  'character-flaws': { label: 'Suggest flaws', title: 'Character Flaws' },
  'character-goals': { label: 'Suggest goals', title: 'Character Goals' },
  'character-motivations': {
    label: 'Suggest motivations',
    title: 'Character Motivations',
  },
  'location-details': { label: 'Suggest details', title: 'Location Details' },
  'beat-generation': { label: 'Generate beats', title: 'Generate Beats' },
  'timeline-events': {
    label: 'Suggest events',
    title: 'Suggest Timeline Events',
  },
  'thesis-refinement': {
    label: 'Refine thesis',
    title: 'Thesis Refinement Suggestions',
  },
  'argument-development': {
    label: 'Develop argument',
    title: 'Argument Development Suggestions',
  },
  'claim-generation': { label: 'Generate claims', title: 'Claim Suggestions' },
  'chapter-planning': {
    label: 'Plan chapter',
    title: 'Chapter Planning Suggestions',
  },
};

/** The thesis button asks for a first thesis while there is none. */
export function suggestLabel(type: SuggestionType, currentValue = ''): string {
  if (type === 'thesis-refinement' && currentValue.trim() === '') return 'Generate thesis';
  return suggestionKinds[type].label;
}

export function modeOf(type: SuggestionType): AssistantMode {
  return type.includes('character') ? 'CHARACTER' : 'STRUCTURE';
}

/**
 * A chosen beat or event as a record's title and description: split at the first colon inside
 * the text, else after the first sentence, else all title.
 */
export function splitSuggestion(text: string): { title: string; description: string | null } {
  const colon = text.indexOf(':');
  if (colon > 0 && colon < text.length - 1) {
    return { title: text.slice(0, colon).trim(), description: text.slice(colon + 1).trim() };
  }
  const sentenceEnd = /[.!?](?=\s)/.exec(text);
  if (sentenceEnd !== null) {
    const cut = sentenceEnd.index + 1;
    return { title: text.slice(0, cut).trim(), description: text.slice(cut).trim() };
  }
  return { title: text.trim(), description: null };
}
