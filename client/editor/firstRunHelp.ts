// First-run help that follows what the book holds: the steps shown before a section is open and
// when the first-chapter encouragement applies. Never offers a step the book cannot take yet.

import type { BookShape } from '../books';

export interface GuideStep {
  title: string;
  text: string;
}

/** The way from this book to an open section, in as many steps as it still takes. */
export function emptyEditorSteps(shape: BookShape): GuideStep[] {
  if (shape.chapters === 0) {
    return [
      {
        title: 'Add a chapter',
        text:
          shape.parts === 0
            ? 'Click Add Chapter in the structure panel. Every new chapter comes with a section ready for writing.'
            : 'Click Add Chapter in the structure panel, or + Add Chapter inside a part. Every new chapter comes with a section ready for writing.',
      },
    ];
  }
  const steps: GuideStep[] = [];
  if (shape.parts > 0) {
    steps.push({
      title: 'Expand a part',
      text: 'Click the arrow next to a part in the sidebar to reveal its chapters and sections.',
    });
  }
  steps.push(
    shape.sections === 0
      ? {
          title: 'Give a chapter a section',
          text: 'Click a chapter’s title: it gets its first section, which opens here for writing.',
        }
      : {
          title: 'Click on a section',
          text: 'Each chapter has sections — click one to open it here and start writing.',
        },
  );
  return steps;
}

/**
 * Whether the open section is where the book starts: nothing is written anywhere yet and the
 * section is in the book's first chapter. False while the book is still being read.
 */
export function opensTheBook(shape: BookShape | null, chapterId: string | null): boolean {
  return (
    shape !== null && !shape.written && chapterId !== null && chapterId === shape.firstChapterId
  );
}
