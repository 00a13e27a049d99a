// The author's changes to the detected chapters in the review: each gives a new list and leaves
// the old one as it was. Scenes keep their text; the generic "Scene n" names are renumbered
// wherever a change moves scenes between chapters.

import { newRowId } from '../service/rowIds';
import { chapterWords, type ParsedChapter, type ParsedSection } from './parsedManuscript';

const genericSceneTitle = /^Scene \d+$/;

function withSections(chapter: ParsedChapter, sections: ParsedSection[]): ParsedChapter {
  const numbered = sections.map((section, index) =>
    genericSceneTitle.test(section.title) ? { ...section, title: `Scene ${index + 1}` } : section,
  );
  return { ...chapter, sections: numbered, totalWordCount: chapterWords(numbered) };
}

export function renameChapter(
  chapters: readonly ParsedChapter[],
  chapterId: string,
  title: string,
): ParsedChapter[] {
  return chapters.map((chapter) => (chapter.id === chapterId ? { ...chapter, title } : chapter));
}

/** The chapter takes in the one after it; the last chapter has none to take. */
export function mergeWithNext(
  chapters: readonly ParsedChapter[],
  chapterId: string,
): ParsedChapter[] {
  const index = chapters.findIndex((chapter) => chapter.id === chapterId);
  const chapter = chapters[index];
  const next = chapters[index + 1];
  if (chapter === undefined || next === undefined) return [...chapters];
  const merged = withSections(chapter, [...chapter.sections, ...next.sections]);
  return [...chapters.slice(0, index), merged, ...chapters.slice(index + 2)];
}

/** A new chapter begins with the scene at `sectionIndex` (not the first). */
export function splitAtScene(
  chapters: readonly ParsedChapter[],
  chapterId: string,
  sectionIndex: number,
): ParsedChapter[] {
  const index = chapters.findIndex((chapter) => chapter.id === chapterId);
  const chapter = chapters[index];
  if (chapter === undefined || sectionIndex < 1 || sectionIndex >= chapter.sections.length) {
    return [...chapters];
  }
  const before = withSections(chapter, chapter.sections.slice(0, sectionIndex));
  const after = withSections(
    { id: newRowId(), title: `${chapter.title} (continued)`, sections: [], totalWordCount: 0 },
    chapter.sections.slice(sectionIndex),
  );
  return [...chapters.slice(0, index), before, after, ...chapters.slice(index + 1)];
}

/** A book keeps at least one chapter. */
export function dropChapter(
  chapters: readonly ParsedChapter[],
  chapterId: string,
): ParsedChapter[] {
  if (chapters.length <= 1) return [...chapters];
  return chapters.filter((chapter) => chapter.id !== chapterId);
}
