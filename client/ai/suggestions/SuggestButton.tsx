// The small button beside a field that asks for suggestions.

import { Sparkles } from 'lucide-react';
import { Button, WithTooltip } from '../../core';

export interface SuggestButtonProps {
  label: string;
  loading: boolean;
  onClick: () => void;
  disabled?: boolean;
}

export function SuggestButton({ label, loading, onClick, disabled = false }: SuggestButtonProps) {
  return (
    <WithTooltip text={disabled ? 'AI suggestions coming soon' : 'Get AI-powered suggestions'}>
      {/* A disabled button takes no pointer events; the span keeps its tooltip reachable. */}
      <span className="inline-flex">
        <Button
          variant="ghost"
          size="sm"
          onClick={onClick}
          disabled={disabled || loading}
          aria-busy={loading}
          className="h-7 px-2 text-xs text-primary"
        >
          <Sparkles
            aria-hidden="true"
            className={`h-3.5 w-3.5 ${loading ? 'animate-pulse' : ''}`}
          />
          {loading ? 'Generating...' : label}
        </Button>
      </span>
    </WithTooltip>
  );
}
