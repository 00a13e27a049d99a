// The toaster, for flows that update one notification in place ("Saving..." then "Saved").
// While the screen is small only failures are shown: there is no room for the rest.

import { toast as sonner } from 'sonner';
import { isSmallScreen } from '../platform/screenWidth';

export interface NotifierOptions {
  description?: string;
  /** Milliseconds; 3,000 unless given. */
  duration?: number;
  /** Replaces an earlier notification with this id, for example a "loading" one. */
  id?: string | number;
  action?: { label: string; onClick: () => void };
}

const defaultDurationMs = 3_000;

function show(kind: 'success' | 'error' | 'info', message: string, options: NotifierOptions = {}) {
  if (isSmallScreen() && kind !== 'error') return options.id ?? '';
  return sonner[kind](message, { duration: defaultDurationMs, ...options });
}

export const notifier = {
  success: (message: string, options?: NotifierOptions) => show('success', message, options),
  error: (message: string, options?: NotifierOptions) => show('error', message, options),
  info: (message: string, options?: NotifierOptions) => show('info', message, options),
  loading(message: string): string | number {
    if (isSmallScreen()) return '';
    return sonner.loading(message);
  },
  dismiss(id?: string | number): void {
    sonner.dismiss(id);
  },
};
