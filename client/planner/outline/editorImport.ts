// The outline rows that "Import from Editor" makes from the manuscript: a part item per part, a
// chapter item per chapter (under its part's item), a scene item per section (a section item in
// a non-fiction book), each linked to its manuscript node. Rows are made in three stages because
// each stage's parents are the rows the stage before it inserted.

import type { OutlineItemType } from './outlineTree';

interface ManuscriptNode {
  id: string;
  title: string;
  order_index: number;
}

export interface Manuscript {
  parts: readonly ManuscriptNode[];
  chapters: readonly (ManuscriptNode & { part_id: string | null })[];
  sections: readonly (ManuscriptNode & { chapter_id: string })[];
}

export interface ImportRow {
  item_type: OutlineItemType;
  title: string;
  order_index: number;
  editor_node_id: string;
  /** The manuscript node whose imported item is the parent; null for a root item. */
  parentNode: string | null;
}

const byOrder = <Node extends ManuscriptNode>(nodes: readonly Node[]) =>
  [...nodes].sort((a, b) => a.order_index - b.order_index);

/**
 * The three stages (parts, chapters, scenes). Each group of siblings is numbered 0, 1, 2 in the
 * manuscript's order; imported root items come after the outline's existing roots
 * (`firstRootIndex` on), parts before chapters that have no part. A chapter whose part is not
 * in the manuscript is a root; a section whose chapter is not is left out.
 */
export function editorImportStages(
  manuscript: Manuscript,
  fiction: boolean,
  firstRootIndex: number,
): [ImportRow[], ImportRow[], ImportRow[]] {
  const partIds = new Set(manuscript.parts.map((part) => part.id));
  const parts = byOrder(manuscript.parts).map((part, index) => ({
    item_type: 'part' as const,
    title: part.title,
    order_index: firstRootIndex + index,
    editor_node_id: part.id,
    parentNode: null,
  }));
  const chapterGroups = new Map<string | null, ManuscriptNode[]>();
  for (const chapter of byOrder(manuscript.chapters)) {
    const parent =
      chapter.part_id !== null && partIds.has(chapter.part_id) ? chapter.part_id : null;
    chapterGroups.set(parent, [...(chapterGroups.get(parent) ?? []), chapter]);
  }
  const chapters = [...chapterGroups].flatMap(([parent, group]) =>
    group.map((chapter, index) => ({
      item_type: 'chapter' as const,
      title: chapter.title,
      order_index: parent === null ? firstRootIndex + parts.length + index : index,
      editor_node_id: chapter.id,
      parentNode: parent,
    })),
  );
  const chapterIds = new Set(manuscript.chapters.map((chapter) => chapter.id));
  const sectionGroups = new Map<string, ManuscriptNode[]>();
  for (const section of byOrder(manuscript.sections)) {
    if (!chapterIds.has(section.chapter_id)) continue;
    sectionGroups.set(section.chapter_id, [
      ...(sectionGroups.get(section.chapter_id) ?? []),
      section,
    ]);
  }
  const scenes = [...sectionGroups].flatMap(([chapter, group]) =>
    group.map((section, index) => ({
      item_type: fiction ? ('scene' as const) : ('section' as const),
      title: section.title,
      order_index: index,
      editor_node_id: section.id,
      parentNode: chapter,
    })),
  );
  return [parts, chapters, scenes];
}
