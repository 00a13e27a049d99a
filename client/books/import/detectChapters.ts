// Chapters and scenes of a cleaned manuscript: headings and chapter-like lines start chapters,
// scene-break lines start sections, and everything else is text of the current section.

import { countWords } from '../../editor/wordCount';
import { newRowId } from '../service/rowIds';
import { isChapterTitle, isSceneBreak } from './manuscriptPatterns';
import {
  chapterWords,
  type ParsedChapter,
  type ParsedSection,
  type SplitMode,
} from './parsedManuscript';

const emptyParagraph = '<p></p>';

// A pattern line in an ordinary paragraph is a chapter title only while it is short; a long
// paragraph that opens with "Prologue - ..." is prose.
const longestTitleParagraph = 80;

// A first "chapter" under these names, and this short, is the file's cover, not the book.
const coverTitles = new Set(['manuscript', 'title page', 'cover']);
const coverWordLimit = 60;

interface SectionDraft {
  title: string;
  parts: string[];
}

interface ChapterDraft {
  title: string;
  sections: SectionDraft[];
}

function startsChapter(tag: string, text: string, mode: SplitMode): boolean {
  if (text === '') return false;
  switch (mode) {
    case 'none':
      return false;
    case 'heading1':
      return tag === 'h1';
    case 'chapter_pattern':
      return isChapterTitle(text);
    case 'auto':
      return (
        tag === 'h1' ||
        (tag === 'h2' && isChapterTitle(text)) ||
        (tag === 'p' && text.length < longestTitleParagraph && isChapterTitle(text))
      );
  }
}

function finishSection(draft: SectionDraft): ParsedSection {
  const htmlContent = draft.parts.join('\n').trim() || emptyParagraph;
  return { id: newRowId(), title: draft.title, htmlContent, wordCount: countWords(htmlContent) };
}

export function emptySection(title = 'Scene 1'): ParsedSection {
  return { id: newRowId(), title, htmlContent: emptyParagraph, wordCount: 0 };
}

function finishChapter(draft: ChapterDraft): ParsedChapter {
  let sections = draft.sections.map(finishSection);
  if (sections.length > 1) sections = sections.filter((section) => section.wordCount > 0);
  if (sections.length === 0) sections = [emptySection()];
  return { id: newRowId(), title: draft.title, sections, totalWordCount: chapterWords(sections) };
}

/** One chapter, one empty scene: what a manuscript without any text becomes. */
export function emptyChapter(): ParsedChapter {
  return { id: newRowId(), title: 'Chapter 1', sections: [emptySection()], totalWordCount: 0 };
}

/** Splits the top-level blocks of a cleaned manuscript into chapters, in document order. */
export function detectChapters(blocks: readonly Element[], mode: SplitMode): ParsedChapter[] {
  const drafts: ChapterDraft[] = [];
  const startChapter = (title: string): ChapterDraft => {
    const chapter = { title, sections: [{ title: 'Scene 1', parts: [] }] };
    drafts.push(chapter);
    return chapter;
  };
  let current: ChapterDraft | null = null;

  for (const block of blocks) {
    const tag = block.tagName.toLowerCase();
    const text = (block.textContent ?? '').trim();
    if (startsChapter(tag, text, mode)) {
      current = startChapter(text);
    } else if (tag === 'hr' || isSceneBreak(text)) {
      current ??= startChapter('Chapter 1');
      current.sections.push({ title: `Scene ${current.sections.length + 1}`, parts: [] });
    } else {
      current ??= startChapter('Chapter 1');
      current.sections[current.sections.length - 1]?.parts.push(block.outerHTML);
    }
  }

  let chapters = drafts.map(finishChapter);
  if (chapters.length > 1) chapters = chapters.filter((chapter) => chapter.totalWordCount > 0);
  const first = chapters[0];
  if (
    chapters.length > 1 &&
    first !== undefined &&
    coverTitles.has(first.title.toLowerCase()) &&
    first.totalWordCount < coverWordLimit
  ) {
    chapters = chapters.slice(1);
  }
  return chapters.length > 0 ? chapters : [emptyChapter()];
}
