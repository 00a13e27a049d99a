// Whether the support dialog is open and with which request type: the header, the footer and the
// Help menu open the one dialog mounted at the root.

import { useSyncExternalStore } from 'react';

export interface SupportDialogState {
  open: boolean;
  initialType: string;
}

let state: SupportDialogState = { open: false, initialType: 'feature' };
const listeners = new Set<() => void>();

function set(next: SupportDialogState): void {
  state = next;
  listeners.forEach((listener) => listener());
}

/** Opens the dialog, or moves the open one to `initialType`. */
export function openSupportDialog(initialType = 'feature'): void {
  set({ open: true, initialType });
}

export function closeSupportDialog(): void {
  set({ ...state, open: false });
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useSupportDialogState(): SupportDialogState {
  return useSyncExternalStore(subscribe, () => state);
}
