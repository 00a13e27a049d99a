// The toast call every screen uses, and the hook that gives it with the current toasts.

import { useSyncExternalStore } from 'react';
import { isSmallScreen } from '../platform/screenWidth';
import { createToastStore, type ToastEntry, type ToastHandle, type ToastInput } from './toastStore';

const store = createToastStore({
  setTimer: (run, ms) => window.setTimeout(run, ms),
  clearTimer: (timer) => window.clearTimeout(timer as number),
  // A small screen has no room for news of success, but a failure is never left unsaid.
  isShown: (input) => !isSmallScreen() || input.variant === 'destructive',
});

export function toast(input: ToastInput): ToastHandle {
  return store.toast(input);
}

export function useToast(): {
  toasts: ToastEntry[];
  toast: typeof toast;
  dismiss: (id?: string) => void;
} {
  const toasts = useSyncExternalStore(store.subscribe, store.getSnapshot);
  return { toasts, toast, dismiss: store.dismiss };
}
