// What a book holds so far, in the few facts that first-run help depends on: whether there are
// parts, chapters and sections, whether anything is written, and which chapter opens the book.

import type { Chapter, Part, SectionListing } from '../service/bookRows';
import { manuscriptOrder } from './treeLayout';

export interface BookShape {
  parts: number;
  chapters: number;
  sections: number;
  /** True once any section holds a word. */
  written: boolean;
  /** The first chapter in the manuscript's order; null without chapters. */
  firstChapterId: string | null;
}

export function bookShapeOf(
  parts: Part[],
  chapters: Chapter[],
  sections: SectionListing[],
): BookShape {
  const order = manuscriptOrder(parts, chapters);
  const first = order.parts.flatMap((group) => group.chapters)[0] ?? order.looseChapters[0];
  return {
    parts: parts.length,
    chapters: chapters.length,
    sections: sections.length,
    written: sections.some((section) => section.word_count > 0),
    firstChapterId: first?.id ?? null,
  };
}
