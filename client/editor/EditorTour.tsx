// The one-time guided tour of the editor screen for authors with at most one book. It points at
// elements by id: the structure panel's own ids come from the book feature, the others from
// this screen.

import { ACTIONS, Joyride, STATUS, type EventData, type Step } from 'react-joyride';
import { useEffect, useState } from 'react';
import type { BookShape } from '../books';
import { localStore, logger } from '../core';
import { sectionService } from './sectionService';
import { placementFor } from './tourPlacement';

export const tourCompletedKey = 'lumeric_tour_completed_editor';
const startDelayMs = 1_500;
const panelWaitMs = 500;

/** The tree's step: only over a list with something in it, naming what there is to expand. */
type TreeContents = Pick<BookShape, 'parts' | 'chapters'>;

function treeStep(shape: TreeContents): Step | null {
  if (shape.parts === 0 && shape.chapters === 0) return null;
  return {
    target: '#tour-tree-items',
    title: 'Expand to Find Sections',
    content: (
      <>
        Click the <strong>arrow</strong> next to{' '}
        {shape.parts > 0 ? 'a part or chapter' : 'a chapter'} to expand it. Then click on a{' '}
        <strong>section</strong> to open it in the editor.
      </>
    ),
    placement: 'right-start',
  };
}

const firstSteps: Step[] = [
  {
    target: '#tour-structure-panel',
    title: 'Your Book Structure',
    content: (
      <>
        Your book is organized into <strong>Parts</strong>, <strong>Chapters</strong>, and{' '}
        <strong>Sections</strong>. Parts group your chapters, and sections are where you actually
        write.
      </>
    ),
    placement: 'right-start',
  },
  {
    target: '#tour-add-buttons',
    title: 'Build Your Outline',
    content:
      'Use these buttons to add new parts and chapters. Every new chapter comes with a section ready for writing.',
    placement: 'right-start',
  },
];

const lastSteps: Step[] = [
  {
    target: '#tour-editor-area',
    title: 'The Writing Space',
    content: (
      <>
        This is where you write. Lumeric <strong>autosaves</strong> every few seconds — just write
        and don&apos;t worry about losing work.
      </>
    ),
    // The writing area fills the window: there is no room beside it.
    placement: 'center',
  },
  {
    target: '#tour-writing-companion',
    title: 'Plotweave',
    content: (
      <>
        Plan your story here — <strong>characters</strong>, <strong>plot arcs</strong>,{' '}
        <strong>locations</strong>, and <strong>timeline</strong>. It lives right next to your
        editor.
      </>
    ),
    placement: 'left-start',
  },
  {
    target: '#tour-lumeric-ai',
    title: 'Your Writing Coach',
    content: (
      <>
        Stuck? Ask <strong>Lumeric AI</strong> for help. It reads your book context and coaches you
        — without writing for you.
      </>
    ),
    placement: 'top-end',
  },
];

/** The tour's steps for a book that holds `shape`, before those without a target are left out. */
export function tourSteps(shape: TreeContents): Step[] {
  const tree = treeStep(shape);
  return [...firstSteps, ...(tree === null ? [] : [tree]), ...lastSteps];
}

function markCompleted() {
  localStore.set(tourCompletedKey, String(Date.now()));
}

export interface EditorTourProps {
  userId: string | null;
  /** What the book holds; the tour waits until it is known. */
  shape: BookShape | null;
  /** The tour waits while any of the screen's dialogs is open. */
  dialogOpen: boolean;
}

export function EditorTour({ userId, shape, dialogOpen }: EditorTourProps) {
  const [eligible, setEligible] = useState(false);
  const [run, setRun] = useState(false);
  const [shownSteps, setShownSteps] = useState<Step[]>([]);

  useEffect(() => {
    if (localStore.get(tourCompletedKey) !== null || userId === null) return;
    let current = true;
    sectionService.countOwnBooks(userId).then(
      (count) => {
        if (!current) return;
        if (count > 1) markCompleted();
        else setEligible(true);
      },
      (error: unknown) => logger.error('Error checking book count for editor tour:', error),
    );
    return () => {
      current = false;
    };
  }, [userId]);

  // The counts alone, so that a change of a word count does not start the wait again.
  const parts = shape?.parts ?? null;
  const chapters = shape?.chapters ?? null;
  useEffect(() => {
    if (!eligible || run || dialogOpen || parts === null || chapters === null) return undefined;
    const timers: number[] = [];
    timers.push(
      window.setTimeout(() => {
        if (document.getElementById('tour-structure-panel') !== null) {
          // Panes of features this screen does not show yet have nothing to point at.
          const direction = document.documentElement.dir === 'rtl' ? 'rtl' : 'ltr';
          setShownSteps(
            tourSteps({ parts, chapters })
              .filter(
                (step) => typeof step.target === 'string' && document.querySelector(step.target),
              )
              .map((step) =>
                step.placement === undefined
                  ? step
                  : { ...step, placement: placementFor(step.placement, direction) },
              ),
          );
          setRun(true);
          return;
        }
        // Narrow and medium widths and focus mode have no panel to point at: try another time.
        timers.push(window.setTimeout(() => setEligible(false), panelWaitMs));
      }, startDelayMs),
    );
    return () => timers.forEach((timer) => window.clearTimeout(timer));
  }, [eligible, run, dialogOpen, parts, chapters]);

  const onEvent = (data: EventData) => {
    const ended = data.status === STATUS.FINISHED || data.status === STATUS.SKIPPED;
    if (ended || data.action === ACTIONS.CLOSE) {
      markCompleted();
      setRun(false);
      setEligible(false);
    }
  };

  if (!run) return null;
  // The arrows point where the step goes, which is mirrored when the page reads right to left.
  const [backArrow, nextArrow] = document.documentElement.dir === 'rtl' ? ['→', '←'] : ['←', '→'];
  return (
    <Joyride
      steps={shownSteps}
      run={run && !dialogOpen}
      continuous
      onEvent={onEvent}
      options={{
        overlayColor: 'rgba(0, 0, 0, 0.6)',
        spotlightPadding: 8,
        spotlightRadius: 8,
        showProgress: true,
        skipBeacon: true,
        buttons: ['back', 'close', 'primary'],
      }}
      locale={{
        back: `${backArrow} Back`,
        next: `Next ${nextArrow}`,
        nextWithProgress: `Next ${nextArrow} ({current} of {total})`,
        last: 'Start Writing!',
      }}
    />
  );
}
