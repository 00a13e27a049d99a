import { describe, expect, it } from 'vitest';
import {
  createConnectionMonitor,
  createConnectionTrackingFetch,
  type ConnectionEvents,
} from './connection';

function fakeBrowser() {
  let online = true;
  let changed: (() => void) | null = null;
  const events: ConnectionEvents = {
    isOnline: () => online,
    watch: (listener) => {
      changed = listener;
      return () => {
        changed = null;
      };
    },
  };
  const go = (next: boolean) => {
    online = next;
    changed?.();
  };
  return { events, go };
}

const answered: typeof fetch = () => Promise.resolve(new Response('[]'));
const refused: typeof fetch = () => Promise.reject(new TypeError('Failed to fetch'));
const cancelled: typeof fetch = () =>
  Promise.reject(new DOMException('The user aborted a request.', 'AbortError'));
const timedOut: typeof fetch = () =>
  Promise.reject(new DOMException('Request timed out after 15000ms', 'TimeoutError'));

describe('the connection monitor', () => {
  it.each([
    { case: 'an answer', send: answered, after: 'online' },
    { case: 'a refused connection', send: refused, after: 'unreachable' },
    { case: 'a request out of time', send: timedOut, after: 'unreachable' },
    { case: 'a request its caller cancelled', send: cancelled, after: 'online' },
  ])('reads $case as $after', async ({ send, after }) => {
    const monitor = createConnectionMonitor(fakeBrowser().events);
    const tracked = createConnectionTrackingFetch(send, monitor);
    await tracked('http://127.0.0.1/rest/v1/books').catch(() => undefined);
    expect(monitor.current()).toBe(after);
  });

  it('says offline while the browser is, and trusts the service again once it is back', async () => {
    const browser = fakeBrowser();
    const monitor = createConnectionMonitor(browser.events);
    const changes: string[] = [];
    monitor.subscribe(() => changes.push(monitor.current()));
    await createConnectionTrackingFetch(refused, monitor)('http://127.0.0.1/').catch(() => null);

    browser.go(false);
    browser.go(true);

    expect(changes).toEqual(['unreachable', 'offline', 'online']);
  });
});
