// The open section's snapshot tracker, wired to the backend service, the browser's clock, the
// product analytics and the notices. Lives as long as the section's surface: it starts from
// the stored text and keeps the text the author leaves.

import { useEffect, useRef, useState } from 'react';
import { analytics, logger, toast, toastFailure } from '../../core';
import type { SectionText } from '../pendingSaves';
import { markOf, SnapshotTracker, wordMark, type SnapshotType } from './snapshotTracker';
import { versionService } from './versionService';

const browserClock = {
  now: () => Date.now(),
  setInterval: (run: () => void, ms: number) => window.setInterval(run, ms),
  clearInterval: (timer: unknown) => window.clearInterval(timer as number),
};

function noteTaken(type: SnapshotType, text: SectionText, previousMark: number): void {
  analytics().track('manuscript_snapshot_created', {
    snapshot_type: type,
    word_count: text.wordCount,
  });
  const mark = markOf(text.wordCount);
  if (mark > previousMark && mark >= wordMark) {
    analytics().track('writing_milestone_reached', {
      milestone_type: 'section_250_words',
      milestone_value: mark,
    });
  }
  if (type === 'manual') {
    toast({ title: 'Version saved', description: 'Manual snapshot created successfully' });
  }
}

/**
 * `readText` gives the editor's current text. Without `enabled` (a reader of the book) nothing
 * is taken: only those who may write a book keep its history.
 */
export function useSnapshots(
  sectionId: string,
  stored: SectionText,
  readText: () => SectionText,
  enabled: boolean,
): SnapshotTracker {
  const reader = useRef(readText);
  reader.current = readText;
  const [tracker] = useState(
    () =>
      new SnapshotTracker(() => reader.current(), {
        store: (text, type) => versionService.insertSnapshot(sectionId, text, type),
        clock: browserClock,
        onTaken: noteTaken,
        onFailed: (error) => logger.error('Error creating snapshot:', error),
      }),
  );
  const storedText = useRef(stored);

  useEffect(() => {
    if (!enabled) return undefined;
    tracker.start(storedText.current);
    return () => void tracker.leave();
  }, [tracker, enabled]);

  return tracker;
}

/** "Save Version": a manual snapshot, which says so when it could not be stored. */
export async function saveVersion(tracker: SnapshotTracker): Promise<void> {
  if ((await tracker.take('manual')) === 'failed') {
    toastFailure('The version was not saved', 'Please try again in a moment.');
  }
}
