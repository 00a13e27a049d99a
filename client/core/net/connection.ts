// Whether the backend service answers, as this page last saw it. Every request of the backend
// client reports whether it got an answer; the browser reports going offline and back. Screens
// that keep showing data read earlier say so while the connection is not 'online'.

import { useSyncExternalStore } from 'react';

export type Connection = 'online' | 'offline' | 'unreachable';

export interface ConnectionMonitor {
  current(): Connection;
  subscribe(listener: () => void): () => void;
  /** A request got an answer, whatever its status. */
  answered(): void;
  /** A request never reached the service. */
  unreachable(): void;
}

export interface ConnectionEvents {
  isOnline(): boolean;
  /** Calls `changed` when the browser goes offline or back online; returns the unsubscribe. */
  watch(changed: () => void): () => void;
}

export function createConnectionMonitor(events: ConnectionEvents): ConnectionMonitor {
  let reachable = true;
  const listeners = new Set<() => void>();
  const publish = () => listeners.forEach((listener) => listener());
  const setReachable = (next: boolean) => {
    if (reachable === next) return;
    reachable = next;
    publish();
  };
  let unwatch: (() => void) | null = null;
  return {
    current() {
      if (!events.isOnline()) return 'offline';
      return reachable ? 'online' : 'unreachable';
    },
    subscribe(listener) {
      listeners.add(listener);
      // Back online, the service is given the benefit of the doubt until a request fails.
      unwatch ??= events.watch(() => {
        if (events.isOnline()) reachable = true;
        publish();
      });
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) {
          unwatch?.();
          unwatch = null;
        }
      };
    },
    answered: () => setReachable(true),
    unreachable: () => setReachable(false),
  };
}

type Fetch = typeof fetch;

/**
 * The innermost fetch of the backend client: tells the monitor whether each request got an
 * answer. A request its caller cancelled says nothing about the service.
 */
export function createConnectionTrackingFetch(send: Fetch, monitor: ConnectionMonitor): Fetch {
  return async (input, init) => {
    try {
      const response = await send(input, init);
      monitor.answered();
      return response;
    } catch (error) {
      if ((error as { name?: unknown } | null)?.name !== 'AbortError') monitor.unreachable();
      throw error;
    }
  };
}

const browserEvents: ConnectionEvents = {
  isOnline: () => navigator.onLine,
  watch(changed) {
    window.addEventListener('online', changed);
    window.addEventListener('offline', changed);
    return () => {
      window.removeEventListener('online', changed);
      window.removeEventListener('offline', changed);
    };
  },
};

/** The page's one monitor, fed by the backend client. */
export const connection = createConnectionMonitor(browserEvents);

export function currentConnection(): Connection {
  return connection.current();
}

export function useConnection(): Connection {
  return useSyncExternalStore(connection.subscribe, connection.current);
}
