// The dialog in which suggested beats or timeline events are ticked and added: it asks as soon
// as it opens with none loaded, and hands the chosen ones over as titles and descriptions for
// the planner to create.

import { Loader2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button, FormDialog } from '../../core';
import type { SuggestionContext } from './suggestionPrompts';
import { splitSuggestion } from './suggestionTypes';
import { useAiSuggestions, type SuggestionSource } from './useAiSuggestions';

export type RecordSuggestionType = 'beat-generation' | 'timeline-events';

export interface SuggestedRecord {
  title: string;
  description: string | null;
}

export interface SuggestionPickerDialogProps {
  type: RecordSuggestionType;
  /** For beats, the arc's name: the title reads Generate Beats for "name". */
  arcName?: string;
  source: SuggestionSource;
  values: SuggestionContext['values'];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onAdd: (records: SuggestedRecord[]) => void;
}

const nouns: Record<RecordSuggestionType, [string, string]> = {
  'beat-generation': ['Beat', 'Beats'],
  'timeline-events': ['Event', 'Events'],
};

export function SuggestionPickerDialog(props: SuggestionPickerDialogProps) {
  const { type, open, values } = props;
  const { fetch, suggestions, loading, error } = useAiSuggestions(type, props.source);
  const [chosen, setChosen] = useState<ReadonlySet<string>>(new Set());

  // Asked when the dialog opens with nothing loaded; a change of the form meanwhile asks nothing.
  const wasOpen = useRef(false);
  useEffect(() => {
    const opening = open && !wasOpen.current;
    wasOpen.current = open;
    if (opening && suggestions.length === 0) void fetch(values);
  }, [open, suggestions.length, fetch, values]);

  const toggle = (id: string) =>
    setChosen((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });
  const add = () => {
    props.onAdd(
      suggestions.filter((each) => chosen.has(each.id)).map((each) => splitSuggestion(each.text)),
    );
    setChosen(new Set());
    props.onOpenChange(false);
  };
  const [one, many] = nouns[type];
  const count = chosen.size;
  const title =
    type === 'beat-generation'
      ? `Generate Beats for "${props.arcName ?? ''}"`
      : 'Suggest Timeline Events';

  return (
    <FormDialog
      open={open}
      onOpenChange={props.onOpenChange}
      title={title}
      description={`Choose the ${many.toLowerCase()} to add.`}
    >
      {loading ? (
        <p className="flex items-center gap-2 text-sm" role="status">
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
          {type === 'timeline-events' ? 'Generating timeline events...' : null}
        </p>
      ) : error !== null ? (
        <p className="text-sm text-destructive" role="alert">
          {error}
        </p>
      ) : (
        <ul
          className="max-h-80 space-y-2 overflow-y-auto"
          aria-label={`Suggested ${many.toLowerCase()}`}
        >
          {suggestions.map((suggestion) => (
            <li key={suggestion.id}>
              <label className="flex cursor-pointer items-start gap-2 rounded-md border border-border p-2 text-sm hover:bg-muted">
                <input
                  type="checkbox"
                  checked={chosen.has(suggestion.id)}
                  onChange={() => toggle(suggestion.id)}
                  className="mt-1"
                />
                <span className="whitespace-pre-wrap">{suggestion.text}</span>
              </label>
            </li>
          ))}
        </ul>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={() => props.onOpenChange(false)}>
          Cancel
        </Button>
        <Button onClick={add} disabled={count === 0}>
          Add {count} {count === 1 ? one : many}
        </Button>
      </div>
    </FormDialog>
  );
}
