// A manuscript as read from a file and adjusted in the review, before any row is written.

export type SplitMode = 'auto' | 'heading1' | 'chapter_pattern' | 'none';

export const splitModes: { value: SplitMode; label: string }[] = [
  { value: 'auto', label: 'Automatic (Headings + "Chapter" pattern)' },
  { value: 'heading1', label: 'Heading 1 (H1 tags only)' },
  { value: 'chapter_pattern', label: 'Regex Pattern ("Chapter 1", "Prologue", etc.)' },
  { value: 'none', label: 'Do not split (Import as single Chapter)' },
];

export interface ParsedSection {
  /** Names the section in the review only; rows get ids of their own. */
  id: string;
  title: string;
  htmlContent: string;
  wordCount: number;
}

export interface ParsedChapter {
  id: string;
  title: string;
  sections: ParsedSection[];
  totalWordCount: number;
}

export interface ParsedManuscript {
  suggestedTitle: string;
  suggestedAuthor: string;
  chapters: ParsedChapter[];
  totalWordCount: number;
  fileName: string;
  fileSize: number;
  /** Pictures the file held; the editor keeps text only, so the review says they were left out. */
  droppedImages: number;
}

export function chapterWords(sections: readonly ParsedSection[]): number {
  return sections.reduce((sum, section) => sum + section.wordCount, 0);
}

export function manuscriptWords(chapters: readonly ParsedChapter[]): number {
  return chapters.reduce((sum, chapter) => sum + chapter.totalWordCount, 0);
}
