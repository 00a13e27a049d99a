import { describe, expect, it } from 'vitest';
import { chapterWords, type ParsedChapter, type ParsedSection } from './parsedManuscript';
import { dropChapter, mergeWithNext, renameChapter, splitAtScene } from './reviewEdits';

function makeSection(title: string, wordCount: number): ParsedSection {
  return { id: `s-${title}-${wordCount}`, title, htmlContent: '<p>x</p>', wordCount };
}

function makeChapter(id: string, sections: ParsedSection[]): ParsedChapter {
  return { id, title: id, sections, totalWordCount: chapterWords(sections) };
}

/** "title: scene titles (words)" per chapter. */
function shape(chapters: readonly ParsedChapter[]): string[] {
  return chapters.map(
    (chapter) =>
      `${chapter.title}: ${chapter.sections.map((section) => section.title).join(', ')} (${chapter.totalWordCount})`,
  );
}

const book = [
  makeChapter('One', [makeSection('Scene 1', 10), makeSection('Scene 2', 20)]),
  makeChapter('Two', [makeSection('Scene 1', 5), makeSection('The Duel', 7)]),
  makeChapter('Three', [makeSection('Scene 1', 1)]),
];

describe('review edits', () => {
  it.each<[string, (chapters: readonly ParsedChapter[]) => ParsedChapter[], string[]]>([
    [
      'renaming changes one title only',
      (chapters) => renameChapter(chapters, 'Two', 'The Meeting'),
      ['One: Scene 1, Scene 2 (30)', 'The Meeting: Scene 1, The Duel (12)', 'Three: Scene 1 (1)'],
    ],
    [
      'merging appends the next chapter, renumbering generic scene names only',
      (chapters) => mergeWithNext(chapters, 'One'),
      ['One: Scene 1, Scene 2, Scene 3, The Duel (42)', 'Three: Scene 1 (1)'],
    ],
    [
      'merging the last chapter changes nothing',
      (chapters) => mergeWithNext(chapters, 'Three'),
      ['One: Scene 1, Scene 2 (30)', 'Two: Scene 1, The Duel (12)', 'Three: Scene 1 (1)'],
    ],
    [
      'splitting starts a chapter at the chosen scene',
      (chapters) => splitAtScene(chapters, 'One', 1),
      [
        'One: Scene 1 (10)',
        'One (continued): Scene 1 (20)',
        'Two: Scene 1, The Duel (12)',
        'Three: Scene 1 (1)',
      ],
    ],
    [
      'splitting at the first scene changes nothing',
      (chapters) => splitAtScene(chapters, 'One', 0),
      ['One: Scene 1, Scene 2 (30)', 'Two: Scene 1, The Duel (12)', 'Three: Scene 1 (1)'],
    ],
    [
      'dropping removes the chapter and its words',
      (chapters) => dropChapter(chapters, 'Two'),
      ['One: Scene 1, Scene 2 (30)', 'Three: Scene 1 (1)'],
    ],
    [
      'the last chapter standing cannot be dropped',
      (chapters) => dropChapter(dropChapter(dropChapter(chapters, 'One'), 'Two'), 'Three'),
      ['Three: Scene 1 (1)'],
    ],
  ])('%s', (_name, edit, expected) => {
    expect(shape(edit(book))).toEqual(expected);
  });
});
