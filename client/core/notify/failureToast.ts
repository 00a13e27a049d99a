// The toast of an action that failed: what did not happen, as its title, and why in plain words.

import { failureSentence } from '../errors/failureSentence';
import { toast } from './toast';
import type { ToastHandle } from './toastStore';

/** `fallback` is the reason given when the failure brought no words of its own. */
export function toastFailure(what: string, error: unknown, fallback?: string): ToastHandle {
  return toast({
    title: what,
    description: failureSentence(error, fallback),
    variant: 'destructive',
  });
}
