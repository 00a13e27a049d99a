import { afterEach, describe, expect, it, vi } from 'vitest';
import { beforeQuit, runQuitTasks } from './beforeQuit';

describe('runQuitTasks', () => {
  const forget: (() => void)[] = [];
  afterEach(() => {
    forget.splice(0).forEach((undo) => undo());
    vi.useRealTimers();
  });

  it('waits for every task, failed ones included, and forgets removed ones', async () => {
    const done: string[] = [];
    forget.push(beforeQuit(async () => void done.push('saves')));
    forget.push(beforeQuit(() => Promise.reject(new Error('offline'))));
    const removed = beforeQuit(async () => void done.push('removed'));
    removed();
    await runQuitTasks();
    expect(done).toEqual(['saves']);
  });

  it('gives up on a task that never ends', async () => {
    vi.useFakeTimers();
    forget.push(beforeQuit(() => new Promise(() => undefined)));
    const run = runQuitTasks(1_000);
    await vi.advanceTimersByTimeAsync(1_000);
    await expect(run).resolves.toBeUndefined();
  });
});
