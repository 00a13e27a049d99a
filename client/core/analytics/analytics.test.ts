import { describe, expect, it } from 'vitest';
import { createAnalytics, type AnalyticsEvent } from './analytics';

function makeAnalytics(address: string | null) {
  const sent: AnalyticsEvent[] = [];
  const analytics = createAnalytics({
    address,
    send: (_a, e) => sent.push(e),
    now: () => new Date(0),
  });
  return { sent, analytics };
}

describe('createAnalytics', () => {
  it('attaches the identified user to later events until reset', () => {
    const { sent, analytics } = makeAnalytics('http://127.0.0.1:9/events');
    analytics.identify('u1', { email: 'a@b.test' });
    analytics.track('user_signed_in', { auth_method: 'password' });
    analytics.reset();
    analytics.pageView('/login');

    expect(sent.map((e) => [e.type, e.name, e.userId])).toEqual([
      ['identify', null, 'u1'],
      ['track', 'user_signed_in', 'u1'],
      ['reset', null, 'u1'],
      ['page_view', null, null],
    ]);
  });

  it('sends nothing without an address', () => {
    const { sent, analytics } = makeAnalytics(null);
    analytics.identify('u1', {});
    analytics.track('account_created');
    analytics.pageView('/app');
    expect(sent).toEqual([]);
  });
});
