// Work that must finish before the desktop program ends when the author quits (the editor's
// unsent text). The host asks the page first and ends by itself if the page takes too long, so
// the wait here is shorter than the host's.

type QuitTask = () => Promise<unknown>;

const tasks = new Set<QuitTask>();

/** Runs `task` when the author quits; returns the function that forgets it again. */
export function beforeQuit(task: QuitTask): () => void {
  tasks.add(task);
  return () => void tasks.delete(task);
}

export const quitWaitMs = 8_000;

/** Runs every task at once and resolves when all are done, failed, or `limitMs` has passed. */
export async function runQuitTasks(limitMs = quitWaitMs): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((done) => {
    timer = setTimeout(done, limitMs);
  });
  const all = Promise.allSettled([...tasks].map((task) => task())).then(() => undefined);
  await Promise.race([all, limit]);
  clearTimeout(timer);
}
