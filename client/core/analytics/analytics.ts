// Product analytics: every page view, identity and event goes through this one module, which
// posts them to the configured address and does nothing when there is none.

import { sendJson } from '../net/sendJson';

export type EventProperties = Record<string, string | number | boolean | null>;

export interface Analytics {
  identify(userId: string, properties: EventProperties): void;
  reset(): void;
  track(event: string, properties?: EventProperties): void;
  pageView(path: string): void;
}

export interface AnalyticsEvent {
  type: 'identify' | 'reset' | 'track' | 'page_view';
  name: string | null;
  userId: string | null;
  properties: EventProperties;
  time: string;
}

export interface AnalyticsDeps {
  address: string | null;
  send: (address: string, event: AnalyticsEvent) => void;
  now: () => Date;
}

export function createAnalytics(deps: AnalyticsDeps): Analytics {
  const { address } = deps;
  if (address === null) {
    return {
      identify: () => undefined,
      reset: () => undefined,
      track: () => undefined,
      pageView: () => undefined,
    };
  }
  let userId: string | null = null;
  const send = (type: AnalyticsEvent['type'], name: string | null, properties: EventProperties) =>
    deps.send(address, { type, name, userId, properties, time: deps.now().toISOString() });
  return {
    identify(id, properties) {
      userId = id;
      send('identify', null, properties);
    },
    reset() {
      send('reset', null, {});
      userId = null;
    },
    track: (event, properties = {}) => send('track', event, properties),
    pageView: (path) => send('page_view', null, { path }),
  };
}

let active: Analytics = createAnalytics({ address: null, send: sendJson, now: () => new Date() });

export function initAnalytics(address: string | null): void {
  active = createAnalytics({ address, send: sendJson, now: () => new Date() });
}

export function analytics(): Analytics {
  return active;
}
