import { describe, expect, it } from 'vitest';
import { countWords } from '../../editor/wordCount';
import { isChapterTitle, isSceneBreak } from './manuscriptPatterns';
import { convertHere, makeFile } from './manuscriptFiles.testing';
import type { ParsedManuscript, SplitMode } from './parsedManuscript';
import { parseManuscript } from './parseManuscript';

function parse(name: string, text: string, mode: SplitMode = 'auto'): Promise<ParsedManuscript> {
  return parseManuscript(makeFile(name, text), mode, convertHere);
}

/** Chapter titles with their scene counts: "Prologue:1". */
function outline(manuscript: ParsedManuscript): string[] {
  return manuscript.chapters.map((chapter) => `${chapter.title}:${chapter.sections.length}`);
}

describe('chapter and scene lines', () => {
  it.each([
    ['Chapter 1', true],
    ['CHAPTER ONE', true],
    ['chapter twenty-three', true],
    ['Chapter XII: The Storm', true],
    ['Chapter 12 — The Storm', true],
    ['Chapter 12 The Storm', false],
    ['Part IV', true],
    ['Part eleven', false],
    ['Prologue', true],
    ['Epilogue - After', true],
    ['Front Matter', true],
    ['Acknowledgements', true],
    ['Chapters of my life', false],
    ['The chapter 1 of it', false],
  ])('reads %j as a chapter title: %s', (line, expected) => {
    expect(isChapterTitle(line)).toBe(expected);
  });

  it.each([
    ['***', true],
    ['* * *', true],
    ['  ---', true],
    ['###', true],
    ['#', true],
    ['• • •', true],
    ['~ * ~', true],
    ['<hr/>', true],
    ['**', false],
    ['--', false],
    ['*** and then', false],
    ['# Heading', false],
  ])('reads %j as a scene break: %s', (line, expected) => {
    expect(isSceneBreak(line)).toBe(expected);
  });
});

describe('detection in whole manuscripts', () => {
  it.each<[string, string, string, SplitMode, string[]]>([
    [
      'Markdown headings',
      'novel.md',
      '# The Arrival\n\nShe came.\n\n***\n\nHe left.\n\n# The Storm\n\nRain fell hard.',
      'auto',
      ['The Arrival:2', 'The Storm:1'],
    ],
    [
      '"Chapter 1" and "Prologue" lines in plain text',
      'novel.txt',
      'Prologue\n\nLong ago.\n\nChapter 1\n\nIt began.\n\n---\n\nIt went on.\n\nChapter 2: Home\n\nThey returned.',
      'auto',
      ['Prologue:1', 'Chapter 1:2', 'Chapter 2: Home:1'],
    ],
    [
      '"CHAPTER ONE" with "#" and "* * *" breaks',
      'novel.txt',
      'CHAPTER ONE\n\nFirst scene.\n\n#\n\nSecond scene.\n\n* * *\n\nThird scene.\n\nCHAPTER TWO\n\nMore.',
      'auto',
      ['CHAPTER ONE:3', 'CHAPTER TWO:1'],
    ],
    [
      'a break under a line of Markdown text, not an underlined heading',
      'novel.md',
      '# One\n\nShe came.\n---\nHe left.',
      'auto',
      ['One:2'],
    ],
    [
      'no chapter marks at all',
      'notes.txt',
      'Just some words.\n\nAnd a few more.',
      'auto',
      ['Chapter 1:1'],
    ],
    ['an empty file', 'empty.txt', '', 'auto', ['Chapter 1:1']],
    [
      'a short cover page dropped',
      'novel.md',
      '# Manuscript\n\nBy me.\n\n# Chapter 1\n\nThe story starts.',
      'auto',
      ['Chapter 1:1'],
    ],
    [
      'empty scenes and chapters dropped',
      'novel.md',
      '# One\n\n***\n\nText.\n\n***\n\n# Two\n\n# Three\n\nMore text.',
      'auto',
      ['One:1', 'Three:1'],
    ],
    [
      'only the first heading level in heading1 mode',
      'novel.md',
      '# One\n\nText.\n\n## Chapter 2\n\nMore.',
      'heading1',
      ['One:1'],
    ],
    [
      'chapter lines only in chapter_pattern mode',
      'novel.md',
      'Chapter 1\n\n# An aside\n\nText.\n\nChapter 2\n\nMore.',
      'chapter_pattern',
      ['Chapter 1:1', 'Chapter 2:1'],
    ],
    [
      'one chapter in none mode',
      'novel.md',
      '# One\n\nText.\n\n***\n\n# Two\n\nMore.',
      'none',
      ['Chapter 1:2'],
    ],
  ])('%s', async (_name, fileName, text, mode, expected) => {
    expect(outline(await parse(fileName, text, mode))).toEqual(expected);
  });

  it('counts every section as the editor counts its HTML, and sums them', async () => {
    const manuscript = await parse(
      'novel.md',
      '# One\n\nShe *really* came home.\n\n***\n\nWords & more words.\n\n# Two\n\nThe end.',
    );
    const sections = manuscript.chapters.flatMap((chapter) => chapter.sections);
    for (const section of sections) expect(section.wordCount).toBe(countWords(section.htmlContent));
    expect(sections.map((section) => section.wordCount)).toEqual([4, 4, 2]);
    expect(manuscript.totalWordCount).toBe(10);
  });

  it('takes the title and author from a title page, else the file name', async () => {
    const withLines = await parse('draft.md', 'Title: The Long Road\n\nAuthor: A. Writer\n\nText.');
    expect([withLines.suggestedTitle, withLines.suggestedAuthor]).toEqual([
      'The Long Road',
      'A. Writer',
    ]);
    const without = await parse('my_great-novel.MD', 'Text.');
    expect([without.suggestedTitle, without.suggestedAuthor]).toEqual(['my great novel', '']);
  });
});
