// "Choose Character Template": the templates for the book's genre (and those for any genre), one
// chosen and applied to the form. Templates that cannot be read are tried once more, then none
// are offered.

import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { answer, Button, FormDialog, fromTable, logger } from '../../core';
import { plannerKeys } from '../plannerKeys';
import type { CharacterTemplate } from './characterRecords';
import { Badge, ChoiceCard } from './ChoiceCard';

async function readTemplates(genre: string | null): Promise<CharacterTemplate[]> {
  try {
    const rows = (await answer(
      fromTable('character_templates').select('*').order('name', { ascending: true }),
    )) as CharacterTemplate[];
    return rows.filter((row) => genre === null || row.genre === null || row.genre === genre);
  } catch (error) {
    logger.error('Error fetching character templates', error);
    throw error;
  }
}

function useCharacterTemplates(genre: string | null) {
  return useQuery({
    queryKey: plannerKeys.characterTemplates(genre ?? ''),
    queryFn: () => readTemplates(genre),
    retry: 1,
  });
}

const personalityOf = (data: unknown) => {
  const value = (typeof data === 'object' && data !== null ? data : {}) as Record<string, unknown>;
  return { role: value.role, personality: value.personality };
};

export function TemplateDialog({
  genre,
  onApply,
  onClose,
}: {
  genre: string | null;
  onApply: (template: CharacterTemplate) => void;
  onClose: () => void;
}) {
  const templates = useCharacterTemplates(genre);
  const [chosen, setChosen] = useState<CharacterTemplate | null>(null);
  const shown = templates.data ?? [];
  return (
    <FormDialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Choose Character Template"
      description="Select a template to pre-fill character fields. You can edit any fields after applying the template."
    >
      {templates.isPending ? (
        <p className="text-sm text-muted-foreground">Loading...</p>
      ) : shown.length === 0 ? (
        <p className="text-sm text-muted-foreground">No templates available</p>
      ) : (
        <ul className="max-h-80 space-y-2 overflow-y-auto" aria-label="Templates">
          {shown.map((template) => {
            const { role, personality } = personalityOf(template.template_data);
            return (
              <li key={template.id}>
                <ChoiceCard
                  chosen={chosen?.id === template.id}
                  onChoose={() => setChosen(template)}
                  title={
                    <>
                      {template.name}
                      {template.archetype !== null && <Badge>{template.archetype}</Badge>}
                      {template.genre !== null && <Badge>{template.genre}</Badge>}
                    </>
                  }
                >
                  {typeof role === 'string' && <span className="block text-sm">Role: {role}</span>}
                  {typeof personality === 'string' && (
                    <span className="line-clamp-2 block text-sm text-muted-foreground">
                      {personality}
                    </span>
                  )}
                </ChoiceCard>
              </li>
            );
          })}
        </ul>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button
          disabled={chosen === null}
          onClick={() => {
            if (chosen === null) return;
            onApply(chosen);
            onClose();
          }}
        >
          Use Template
        </Button>
      </div>
    </FormDialog>
  );
}
