// One write of the characters section with its notices: the success toast when it is done, the
// planner's failure notice (the service's message or the fallback) when not, and the lists it
// touches read again either way. Resolves whether the write was done.

import { toast } from '../../core';
import { showFailure } from '../failureNotice';

export async function attemptWrite(
  work: () => Promise<unknown>,
  done: [title: string, description: string],
  fallback: string,
  refresh: () => Promise<unknown>,
): Promise<boolean> {
  try {
    await work();
    toast({ title: done[0], description: done[1] });
    return true;
  } catch (error) {
    showFailure(error, fallback);
    return false;
  } finally {
    await refresh();
  }
}
