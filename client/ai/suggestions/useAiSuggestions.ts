// The suggestion hook a planner form calls: one independent request per fetch, its answer split
// into suggestions; errors stay in the hook for the card to show, the form keeps its values.

import { useCallback, useRef, useState } from 'react';
import { logger } from '../../core';
import { askAssistant } from '../assistant/assistantRequest';
import { parseSuggestions } from './suggestionParsers';
import { buildSuggestionPrompt, type SuggestionContext } from './suggestionPrompts';
import { modeOf, type Suggestion, type SuggestionType } from './suggestionTypes';

export type SuggestionSource = Omit<SuggestionContext, 'values'>;

/** The suggestions of one answer, each with its id; texts without a character are dropped. */
export function suggestionsFrom(
  type: SuggestionType,
  texts: readonly string[],
  now: number,
): Suggestion[] {
  return texts.flatMap((text, index) => {
    const suggestion = { id: `suggestion-${now}-${index}`, text, type };
    if (text.length < 1) {
      logger.warn('Invalid AI suggestion parsed:', suggestion);
      return [];
    }
    return [suggestion];
  });
}

export async function requestSuggestions(
  type: SuggestionType,
  context: SuggestionContext,
): Promise<Suggestion[]> {
  const prompt = buildSuggestionPrompt(type, context);
  const { reply } = await askAssistant({
    message: prompt,
    location: 'PLANNER',
    bookId: context.bookId,
    mode: modeOf(type),
  });
  return suggestionsFrom(type, parseSuggestions(type, reply, prompt), Date.now());
}

export interface AiSuggestions {
  /** Asks for suggestions from the item's current values; a new fetch clears the last error. */
  fetch: (values: SuggestionContext['values']) => Promise<void>;
  suggestions: Suggestion[];
  loading: boolean;
  error: string | null;
  clear: () => void;
}

export function useAiSuggestions(type: SuggestionType, source: SuggestionSource): AiSuggestions {
  const [suggestions, setSuggestions] = useState<Suggestion[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Only the newest request may fill the card: an answer to one cleared or replaced is dropped.
  const latest = useRef(0);

  const fetch = useCallback(
    async (values: SuggestionContext['values']) => {
      const request = ++latest.current;
      setLoading(true);
      setError(null);
      try {
        const found = await requestSuggestions(type, { ...source, values });
        if (request === latest.current) setSuggestions(found);
      } catch (failure) {
        logger.error('Error generating AI suggestions:', failure);
        if (request === latest.current) {
          setError(
            failure instanceof Error && failure.message !== ''
              ? failure.message
              : 'Failed to generate suggestions',
          );
        }
      } finally {
        if (request === latest.current) setLoading(false);
      }
    },
    [type, source],
  );

  const clear = useCallback(() => {
    latest.current += 1;
    setSuggestions([]);
    setError(null);
    setLoading(false);
  }, []);

  return { fetch, suggestions, loading, error, clear };
}
