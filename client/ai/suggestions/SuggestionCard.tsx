// The card under a field that lists the suggestions of one request, each to apply on its own.

import { ChevronDown, ChevronUp, Loader2, Plus, X } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../core';
import type { Suggestion } from './suggestionTypes';

export interface SuggestionCardProps {
  title: string;
  suggestions: Suggestion[];
  loading: boolean;
  error: string | null;
  onApply: (suggestion: Suggestion) => void;
  onClose: () => void;
}

const frame = 'mt-2 rounded-md border border-border bg-muted/40 p-3 text-sm';

export function SuggestionCard({
  title,
  suggestions,
  loading,
  error,
  onApply,
  onClose,
}: SuggestionCardProps) {
  const [open, setOpen] = useState(true);
  if (loading) {
    return (
      <div className={`${frame} flex items-center gap-2`} role="status">
        <Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
        {title}
      </div>
    );
  }
  if (error !== null) {
    return (
      <div className={`${frame} border-destructive/50`} role="alert">
        <p className="font-medium text-destructive">Error</p>
        <p>{error}</p>
      </div>
    );
  }
  if (suggestions.length === 0) return null;
  return (
    <section className={frame} aria-label={title}>
      <div className="flex items-center justify-between gap-2">
        <h4 className="font-medium">
          {title} ({suggestions.length})
        </h4>
        <div className="flex items-center">
          <Button
            variant="ghost"
            size="icon"
            className="h-7 w-7"
            aria-label={open ? 'Collapse suggestions' : 'Expand suggestions'}
            aria-expanded={open}
            onClick={() => setOpen((value) => !value)}
          >
            {open ? <ChevronUp className="h-4 w-4" /> : <ChevronDown className="h-4 w-4" />}
          </Button>
          <Button
            variant="ghost"
            size="icon"
            className="h-7 w-7"
            aria-label="Close suggestions"
            onClick={onClose}
          >
            <X className="h-4 w-4" />
          </Button>
        </div>
      </div>
      {open && (
        <ul className="mt-2 max-h-64 space-y-2 overflow-y-auto">
          {suggestions.map((suggestion) => (
            <li key={suggestion.id} className="flex items-start gap-2 rounded bg-background p-2">
              <p className="flex-1 whitespace-pre-wrap">{suggestion.text}</p>
              <Button
                variant="ghost"
                size="icon"
                className="h-7 w-7 shrink-0"
                aria-label="Apply suggestion"
                title="Apply suggestion"
                onClick={() => onApply(suggestion)}
              >
                <Plus className="h-4 w-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
