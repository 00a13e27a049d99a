// The tree's arrangement and its automatic choices: the manuscript's order, positions of new
// nodes, the section chosen when none is selected, and what must be expanded to show a selected
// section.

import type { Chapter, Part, SectionListing } from '../service/bookRows';

/** The order_index after the highest one, or 0 for the first node. */
export function nextOrderIndex(nodes: { order_index: number }[]): number {
  return nodes.length === 0 ? 0 : Math.max(...nodes.map((node) => node.order_index)) + 1;
}

export const byOrder = (a: { order_index: number }, b: { order_index: number }) =>
  a.order_index - b.order_index;

export function sectionsOf(sections: SectionListing[], chapterId: string): SectionListing[] {
  return sections.filter((section) => section.chapter_id === chapterId).sort(byOrder);
}

export interface ManuscriptOrder<P, C> {
  parts: { part: P; chapters: C[] }[];
  /** Chapters outside any part, also those whose part is gone. */
  looseChapters: C[];
}

/**
 * The book's order as the tree shows it and every export prints it: the parts in order, each
 * with its chapters in order, then the chapters outside any part.
 */
export function manuscriptOrder<
  P extends { id: string; order_index: number },
  C extends { part_id: string | null; order_index: number },
>(parts: P[], chapters: C[]): ManuscriptOrder<P, C> {
  const orderedChapters = [...chapters].sort(byOrder);
  const ordered = [...parts].sort(byOrder).map((part) => ({
    part,
    chapters: orderedChapters.filter((chapter) => chapter.part_id === part.id),
  }));
  const partIds = new Set(parts.map((part) => part.id));
  return {
    parts: ordered,
    looseChapters: orderedChapters.filter(
      (chapter) => chapter.part_id === null || !partIds.has(chapter.part_id),
    ),
  };
}

/** The chapters in the manuscript's order. */
function chaptersInOrder<C extends { part_id: string | null; order_index: number }>(
  parts: { id: string; order_index: number }[],
  chapters: C[],
): C[] {
  const order = manuscriptOrder(parts, chapters);
  return [...order.parts.flatMap((group) => group.chapters), ...order.looseChapters];
}

/** The first section, in the manuscript's order, of the first chapter that has one. */
export function firstSection(
  parts: Part[],
  chapters: Chapter[],
  sections: SectionListing[],
): SectionListing | null {
  for (const chapter of chaptersInOrder(parts, chapters)) {
    const first = sectionsOf(sections, chapter.id)[0];
    if (first !== undefined) return first;
  }
  return null;
}

/** The chapter and part ids that must be open to show a section. */
export function ancestorsOf(
  sectionId: string,
  chapters: Chapter[],
  sections: SectionListing[],
): string[] {
  const section = sections.find((candidate) => candidate.id === sectionId);
  if (section === undefined) return [];
  const chapter = chapters.find((candidate) => candidate.id === section.chapter_id);
  if (chapter === undefined) return [];
  return chapter.part_id === null ? [chapter.id] : [chapter.id, chapter.part_id];
}

/**
 * Chapters and parts with their word totals summed from their sections' counts, the one figure
 * the editor keeps current while the author types, so every total follows each change at once.
 */
export function withWordTotals(
  parts: Part[],
  chapters: Chapter[],
  sections: SectionListing[],
): { parts: Part[]; chapters: Chapter[] } {
  const byChapter = new Map<string, number>();
  for (const section of sections) {
    if (section.chapter_id === null) continue;
    byChapter.set(
      section.chapter_id,
      (byChapter.get(section.chapter_id) ?? 0) + section.word_count,
    );
  }
  const totalled = chapters.map((chapter) => ({
    ...chapter,
    word_count: byChapter.get(chapter.id) ?? 0,
  }));
  const byPart = new Map<string, number>();
  for (const chapter of totalled) {
    if (chapter.part_id === null) continue;
    byPart.set(chapter.part_id, (byPart.get(chapter.part_id) ?? 0) + chapter.word_count);
  }
  return {
    parts: parts.map((part) => ({ ...part, word_count: byPart.get(part.id) ?? 0 })),
    chapters: totalled,
  };
}
