import type { UpdateToaster } from '../updates/updateFlow';

export interface ToasterCall {
  kind: 'loading' | 'success' | 'error' | 'info' | 'dismiss';
  message: string;
  id: string | number | undefined;
  action?: { label: string; onClick: () => void };
  duration?: number;
  description?: string;
}

/** A toaster that keeps what it was asked to show; loading notifications get ids 1, 2, ... */
export function recordingToaster(): UpdateToaster & { calls: ToasterCall[] } {
  const calls: ToasterCall[] = [];
  let nextId = 0;
  return {
    calls,
    loading(message) {
      nextId += 1;
      calls.push({ kind: 'loading', message, id: nextId });
      return nextId;
    },
    success: (message, options) => calls.push({ kind: 'success', message, id: options?.id }),
    error: (message, options) => calls.push({ kind: 'error', message, id: options?.id }),
    info: (message, options) => calls.push({ kind: 'info', message, id: undefined, ...options }),
    dismiss: (id) => void calls.push({ kind: 'dismiss', message: '', id }),
  };
}
