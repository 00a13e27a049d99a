// The frame of a planner section whose view a later version brings: its name, what it will hold,
// and plainly that it is not available yet, so the sidebar never leads to a blank page.

import { useState } from 'react';
import { Card } from '../../core';
import { FilterBar } from '../filters/FilterBar';
import type { FilterValues } from '../filters/filterPresets';
import { sectionFilters } from '../filters/sectionFilters';
import type { PlannerSection, SectionId } from './plannerSections';

const whatItHolds: Partial<Record<SectionId, string>> = {
  arcs: 'Plot arcs with their beats tied to scenes, and the promises, mysteries and foreshadowing your story makes and pays off.',
  world:
    'Locations, factions and systems (magic, technology, religion, government) with the scenes they appear in.',
  timeline:
    'The events of your story in order, each tied to a scene, a place and the characters involved.',
  notes: 'Free notes: ideas, questions and research scraps, each tied to the book or to a scene.',
  thesis: 'Your core argument, the question it answers and the goals of the book.',
  arguments: 'The supporting points of your thesis and how they build on each other.',
  chapters:
    'The plan of each chapter: its purpose, the points to cover and what the reader takes away.',
  research: 'Your sources with authors, citations and the chapters that use them.',
  'research-matrix': 'The claims of your argument against the evidence your sources give for them.',
  concepts: 'The terms and ideas your reader must know, with their definitions.',
  'case-studies': 'Examples and real-world data, each tied to the argument it supports.',
  milestones: 'The stages of your writing plan with their dates.',
};

export function ComingSection({ section, bookId }: { section: PlannerSection; bookId: string }) {
  const filters = sectionFilters[section.id];
  const [values, setValues] = useState<FilterValues>({});
  return (
    <section aria-labelledby="section-title" className="mx-auto max-w-3xl space-y-4">
      <div>
        <h2 id="section-title" className="text-2xl font-bold">
          {section.label}
        </h2>
        <p className="text-muted-foreground">{section.description}</p>
      </div>
      {filters !== undefined && (
        <FilterBar
          bookId={bookId}
          section={section.id}
          definitions={filters}
          values={values}
          onChange={setValues}
        />
      )}
      <Card className="space-y-2">
        <p>{whatItHolds[section.id] ?? section.description}</p>
        <p className="text-sm text-muted-foreground">
          This section is not available yet in this version of Lumeric. The outline and the overview
          of your plan are ready to use.
        </p>
      </Card>
    </section>
  );
}
