// The sections of a book's planner: which a book type has, in sidebar order, their labels, the
// count shown beside each and the line that describes each on a narrow screen. The section
// lives in the address (`section`), so reading it back is a lookup here.

import type { PlannerCounts } from '../counts/plannerCounts';

export type BookKind = 'fiction' | 'non-fiction';

export type SectionId =
  | 'overview'
  | 'outline'
  | 'characters'
  | 'arcs'
  | 'world'
  | 'timeline'
  | 'notes'
  | 'thesis'
  | 'arguments'
  | 'chapters'
  | 'research'
  | 'research-matrix'
  | 'concepts'
  | 'case-studies'
  | 'milestones';

export interface PlannerSection {
  id: SectionId;
  label: string;
  /** What the section is for, in one line. */
  description: string;
  /** The figure beside the section in the sidebar; none for the overview. */
  count: ((counts: PlannerCounts) => number) | null;
}

const overview: PlannerSection = {
  id: 'overview',
  label: 'Overview',
  description: 'Your book at a glance',
  count: null,
};

const fictionSections: PlannerSection[] = [
  overview,
  {
    id: 'outline',
    label: 'Outline',
    description: 'Manage your plot points and scenes',
    count: (c) => c.outline,
  },
  {
    id: 'characters',
    label: 'Characters',
    description: 'Develop your cast and their relationships',
    count: (c) => c.characters,
  },
  {
    id: 'arcs',
    label: 'Plot Arcs',
    description: 'Track character development and subplots',
    count: (c) => c.arcs + c.promises,
  },
  {
    id: 'world',
    label: 'World',
    description: 'Build your setting, locations, and lore',
    count: (c) => c.locations + c.systems + c.factions,
  },
  {
    id: 'timeline',
    label: 'Timeline',
    description: 'Organize events chronologically',
    count: (c) => c.timeline,
  },
  {
    id: 'notes',
    label: 'Notes',
    description: 'Jot down general ideas and thoughts',
    count: (c) => c.notes,
  },
];

const nonFictionSections: PlannerSection[] = [
  overview,
  {
    id: 'thesis',
    label: 'Thesis Builder',
    description: 'Define your core argument and goals',
    count: (c) => c.thesis,
  },
  {
    id: 'arguments',
    label: 'Argument Map',
    description: 'Structure your supporting points',
    count: (c) => c.arguments,
  },
  {
    id: 'chapters',
    label: 'Chapter Planner',
    description: 'Outline your chapter content',
    count: (c) => c.chapters,
  },
  {
    id: 'research',
    label: 'Research Sources',
    description: 'Manage bibliography and citations',
    count: (c) => c.research,
  },
  {
    id: 'research-matrix',
    label: 'Research Matrix',
    description: 'Connect evidence to arguments',
    count: (c) => c.claims,
  },
  {
    id: 'concepts',
    label: 'Key Concepts',
    description: 'Define important terms and ideas',
    count: (c) => c.concepts,
  },
  {
    id: 'case-studies',
    label: 'Case Studies',
    description: 'Manage examples and real-world data',
    count: (c) => c.caseStudies,
  },
  {
    id: 'milestones',
    label: 'Milestones',
    description: 'Track your writing progress',
    count: (c) => c.milestones,
  },
  {
    id: 'notes',
    label: 'Notes',
    description: 'General notes and research scraps',
    count: (c) => c.notes,
  },
];

/** A book without a type is planned as fiction. */
export function bookKindOf(bookType: string | null | undefined): BookKind {
  return bookType === 'non-fiction' ? 'non-fiction' : 'fiction';
}

export function sectionsFor(kind: BookKind): PlannerSection[] {
  return kind === 'fiction' ? fictionSections : nonFictionSections;
}

/**
 * The section the address names, when the book type has it; otherwise the overview, with
 * `rewrite` telling that the address must be corrected (a missing section needs no rewrite).
 */
export function sectionFromAddress(
  kind: BookKind,
  named: string | null,
): { section: PlannerSection; rewrite: boolean } {
  if (named === null || named === '') return { section: overview, rewrite: false };
  const found = sectionsFor(kind).find((section) => section.id === named);
  return found === undefined
    ? { section: overview, rewrite: true }
    : { section: found, rewrite: false };
}
