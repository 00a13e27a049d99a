// Choosing one genre planning template.

import { useState } from 'react';
import { Button, FormDialog } from '../../core';
import { countLabel, genreTemplates, type GenreTemplate } from '../service/genreTemplates';

export function TemplatePicker({
  open,
  onCancel,
  onApply,
}: {
  open: boolean;
  onCancel: () => void;
  onApply: (template: GenreTemplate) => void;
}) {
  const [chosen, setChosen] = useState<GenreTemplate | null>(null);
  return (
    <FormDialog
      open={open}
      wide
      onOpenChange={(isOpen) => !isOpen && onCancel()}
      title="Genre Planning Templates"
      description="Choose a genre template to automatically create suggested characters, arcs, and locations for your book."
    >
      <div className="grid gap-3 sm:grid-cols-2">
        {genreTemplates.map((template) => (
          <button
            key={template.genre}
            type="button"
            aria-pressed={chosen === template}
            onClick={() => setChosen(template)}
            className={`rounded-lg border p-4 text-left ${chosen === template ? 'border-primary ring-2 ring-primary' : 'border-border'}`}
          >
            <div className="font-semibold">{template.genre}</div>
            <p className="text-sm text-muted-foreground">{template.description}</p>
            <p className="mt-2 text-xs text-muted-foreground">
              {countLabel(template.characters.length, 'character')} ·{' '}
              {countLabel(template.arcs.length, 'arc')} ·{' '}
              {countLabel(template.locations.length, 'location')}
            </p>
          </button>
        ))}
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onCancel}>
          Cancel
        </Button>
        <Button disabled={chosen === null} onClick={() => chosen !== null && onApply(chosen)}>
          Apply Template
        </Button>
      </div>
    </FormDialog>
  );
}
