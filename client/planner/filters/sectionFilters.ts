// The filters of the sections that list records: arcs by type, the world's places by type, each
// with a name search. The characters section makes its own from the values its cast holds.

import type { FilterDefinition } from './FilterBar';

const optionsOf = (values: string[]) => values.map((value) => ({ value, label: value }));

export const sectionFilters: Partial<Record<string, FilterDefinition[]>> = {
  arcs: [
    { field: 'name', label: 'Name', kind: 'text' },
    {
      field: 'arc_type',
      label: 'Types',
      kind: 'select',
      options: optionsOf(['Main', 'Subplot', 'Romance', 'Character Arc', 'Mystery', 'Other']),
    },
  ],
  world: [
    { field: 'name', label: 'Name', kind: 'text' },
    {
      field: 'location_type',
      label: 'Types',
      kind: 'select',
      options: optionsOf([
        'City',
        'Town',
        'Village',
        'Building',
        'Room',
        'Planet',
        'Country',
        'Region',
        'Forest',
        'Mountain',
        'Ocean',
        'Other',
      ]),
    },
  ],
};
