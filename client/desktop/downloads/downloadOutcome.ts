// How a download the page starts ends. Inside the desktop program the author picks where the file
// goes, and the program reports when it is written, cancelled or failed; a browser keeps the file
// by itself, which counts as saved.

import { desktopBridge } from '../bridge/desktopBridge';

export type DownloadOutcome =
  { status: 'saved' } | { status: 'cancelled' } | { status: 'failed'; message: string };

export const downloadFinishedEvent = 'download-finished';

export function outcomeOf(payload: unknown): DownloadOutcome {
  const fields = (typeof payload === 'object' && payload !== null ? payload : {}) as {
    status?: unknown;
    message?: unknown;
  };
  if (fields.status === 'saved') return { status: 'saved' };
  if (fields.status === 'cancelled') return { status: 'cancelled' };
  const message = typeof fields.message === 'string' ? fields.message : '';
  return { status: 'failed', message: message || 'The file could not be saved' };
}

/** Runs `start`, which begins one download, and resolves with how it ended. */
export async function downloadOutcome(start: () => void): Promise<DownloadOutcome> {
  const bridge = desktopBridge();
  if (bridge === null) {
    start();
    return { status: 'saved' };
  }
  let finish: (outcome: DownloadOutcome) => void = () => undefined;
  const finished = new Promise<DownloadOutcome>((done) => {
    finish = done;
  });
  const stop = await bridge.listen(downloadFinishedEvent, (payload) => finish(outcomeOf(payload)));
  try {
    start();
    return await finished;
  } finally {
    stop();
  }
}
