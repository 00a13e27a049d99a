// The page's one set of pending section saves, wired to the backend service, the page's local
// storage, the window's connection and closing events and the notices. Created once someone is
// signed in, or when an editor opens first; from then on it outlives every editor so that no
// unsent text is left behind.

import { toast, toastFailure } from '../core';
import { beforeQuit } from '../desktop';
import { createDraftStore } from './localDrafts';
import { PendingSaves } from './pendingSaves';
import { sectionSaveBackend } from './sectionService';

let shared: PendingSaves | null = null;

function start(): PendingSaves {
  const saves = new PendingSaves({
    backend: sectionSaveBackend,
    drafts: createDraftStore(),
    isOnline: () => navigator.onLine,
    clock: {
      now: () => Date.now(),
      setTimer: (run, ms) => window.setTimeout(run, ms),
      clearTimer: (timer) => window.clearTimeout(timer as number),
    },
  });
  saves.onEvent((event) => {
    if (event.type === 'failed') {
      toastFailure('Error saving', event.message);
    } else if (event.type === 'missing') {
      toast({
        title: 'This section no longer exists',
        description: 'Your text was not saved to it and is kept on this device.',
        variant: 'destructive',
      });
    }
  });
  window.addEventListener('online', () => {
    void saves.retryPending().then((written) => {
      if (written > 0) toast({ title: 'Back online', description: 'All changes synced to cloud.' });
    });
  });
  const keepOnMachine = () => saves.writeAllDrafts();
  window.addEventListener('pagehide', keepOnMachine);
  window.addEventListener('beforeunload', keepOnMachine);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') keepOnMachine();
  });
  // The desktop program waits for this when the author quits.
  beforeQuit(async () => {
    keepOnMachine();
    await saves.retryPending();
  });
  // Text a closed window never delivered goes out now.
  void saves.retryPending();
  return saves;
}

export function sectionSaves(): PendingSaves {
  shared ??= start();
  return shared;
}

/**
 * Called by the shell once someone is signed in: text an earlier run left unsent goes out then,
 * not only when an editor first opens.
 */
export function deliverLeftSectionText(): void {
  sectionSaves();
}
