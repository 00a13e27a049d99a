// The filter bar of the characters, arcs and world sections: one control per filter definition,
// "Clear Filters" while any holds a value, and the presets dialog that saves and loads them.

import { useState } from 'react';
import { Button } from '../../core';
import type { FilterValues } from './filterPresets';
import { PresetsDialog } from './PresetsDialog';

export type FilterDefinition =
  | { field: string; label: string; kind: 'select'; options: { value: string; label: string }[] }
  | { field: string; label: string; kind: 'text'; placeholder?: string };

/** True when a filter holds something other than nothing or "all". */
export function anyFilterSet(values: FilterValues): boolean {
  return Object.values(values).some((value) => value !== '' && value !== 'all');
}

export function FilterBar({
  bookId,
  section,
  definitions,
  values,
  onChange,
}: {
  bookId: string;
  section: string;
  definitions: FilterDefinition[];
  values: FilterValues;
  onChange: (values: FilterValues) => void;
}) {
  const [presetsOpen, setPresetsOpen] = useState(false);
  const set = (field: string, value: string) => {
    const next = Object.entries(values).filter(([name]) => name !== field);
    if (value !== '' && value !== 'all') next.push([field, value]);
    onChange(Object.fromEntries(next));
  };
  return (
    <div role="search" aria-label="Filters" className="flex flex-wrap items-center gap-2">
      {definitions.map((definition) =>
        definition.kind === 'select' ? (
          <select
            key={definition.field}
            aria-label={definition.label}
            className="h-9 rounded-md border border-border bg-background px-2 text-sm"
            value={values[definition.field] ?? 'all'}
            onChange={(event) => set(definition.field, event.target.value)}
          >
            <option value="all">All {definition.label}</option>
            {definition.options.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        ) : (
          <input
            key={definition.field}
            aria-label={definition.label}
            className="h-9 rounded-md border border-border bg-background px-2 text-sm"
            placeholder={definition.placeholder ?? `Search ${definition.label.toLowerCase()}`}
            value={values[definition.field] ?? ''}
            onChange={(event) => set(definition.field, event.target.value)}
          />
        ),
      )}
      <Button variant="outline" size="sm" onClick={() => setPresetsOpen(true)}>
        Presets
      </Button>
      {anyFilterSet(values) && (
        <Button variant="ghost" size="sm" onClick={() => onChange({})}>
          Clear Filters
        </Button>
      )}
      {presetsOpen && (
        <PresetsDialog
          bookId={bookId}
          section={section}
          values={values}
          onLoad={(loaded) => onChange({ ...values, ...loaded })}
          onClose={() => setPresetsOpen(false)}
        />
      )}
    </div>
  );
}
