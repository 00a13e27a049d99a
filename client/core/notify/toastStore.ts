// The toast call's state: at most one toast, closed after 3 s or when dismissed, and forgotten
// 3 s after it closed. Calls made while the screen is small are not shown.

import type { ReactNode } from 'react';

export interface ToastInput {
  title?: ReactNode;
  description?: ReactNode;
  variant?: 'destructive';
  action?: ReactNode;
}

export interface ToastEntry extends ToastInput {
  id: string;
  open: boolean;
}

export interface ToastHandle {
  id: string;
  dismiss: () => void;
  update: (input: ToastInput) => void;
}

export interface ToastStoreDeps {
  setTimer: (run: () => void, ms: number) => unknown;
  clearTimer: (timer: unknown) => void;
  /** Whether this toast is shown at all on the screen as it is now. */
  isShown: (input: ToastInput) => boolean;
}

const closeAfterMs = 3_000;
const forgetAfterMs = 3_000;

export function createToastStore(deps: ToastStoreDeps) {
  let toasts: ToastEntry[] = [];
  let nextId = 0;
  const listeners = new Set<() => void>();
  const timers = new Map<string, unknown>();

  const publish = (next: ToastEntry[]) => {
    toasts = next;
    listeners.forEach((listener) => listener());
  };

  const schedule = (id: string, run: () => void, ms: number) => {
    if (timers.has(id)) deps.clearTimer(timers.get(id));
    timers.set(id, deps.setTimer(run, ms));
  };

  const forget = (id: string) => {
    timers.delete(id);
    publish(toasts.filter((entry) => entry.id !== id));
  };

  function dismiss(id?: string): void {
    const closing = toasts.filter((entry) => entry.open && (id === undefined || entry.id === id));
    if (closing.length === 0) return;
    publish(toasts.map((entry) => (closing.includes(entry) ? { ...entry, open: false } : entry)));
    closing.forEach((entry) => schedule(entry.id, () => forget(entry.id), forgetAfterMs));
  }

  function toast(input: ToastInput): ToastHandle {
    nextId += 1;
    const id = String(nextId);
    const handle: ToastHandle = {
      id,
      dismiss: () => dismiss(id),
      update: (changes) =>
        publish(toasts.map((entry) => (entry.id === id ? { ...entry, ...changes } : entry))),
    };
    if (!deps.isShown(input)) return handle;
    toasts.forEach((entry) => {
      if (timers.has(entry.id)) deps.clearTimer(timers.get(entry.id));
      timers.delete(entry.id);
    });
    publish([{ ...input, id, open: true }]);
    schedule(id, () => dismiss(id), closeAfterMs);
    return handle;
  }

  return {
    toast,
    dismiss,
    getSnapshot: () => toasts,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

export type ToastStore = ReturnType<typeof createToastStore>;
