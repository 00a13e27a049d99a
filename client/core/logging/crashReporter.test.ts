import { describe, expect, it } from 'vitest';
import { createCrashReporter, shouldDropReport, type CrashReport } from './crashReporter';

function makeReporter(address: string | null) {
  const sent: CrashReport[] = [];
  const reporter = createCrashReporter({
    address,
    environment: 'production',
    send: (_address, report) => sent.push(report),
    pageUrl: () => 'http://127.0.0.1/app',
    now: () => new Date(0),
  });
  return { sent, reporter };
}

describe('shouldDropReport', () => {
  it.each([
    {
      name: 'a lost connection in any letter case',
      value: new TypeError('FAILED TO FETCH'),
      expected: true,
    },
    { name: 'an expired session', value: { message: 'JWT expired' }, expected: true },
    {
      name: 'a resize observer loop',
      value: new Error('ResizeObserver loop limit exceeded'),
      expected: true,
    },
    {
      name: 'a missing module',
      value: new TypeError('Failed to fetch dynamically imported module: /a.js'),
      expected: true,
    },
    {
      name: 'an extension message',
      value: 'Could not establish connection: runtime.sendMessage',
      expected: true,
    },
    {
      name: 'a real fault',
      value: new Error('Cannot read properties of undefined'),
      expected: false,
    },
  ])('drops $name: $expected', ({ value, expected }) => {
    expect(shouldDropReport(value)).toBe(expected);
  });
});

describe('createCrashReporter', () => {
  it('sends an exception with its tags and extra data', () => {
    const { sent, reporter } = makeReporter('http://127.0.0.1:9/report');
    reporter.captureException(new Error('broken screen'), {
      tags: { feature: 'BookPlanner' },
      extra: { id: 1 },
    });
    expect(sent).toEqual([
      expect.objectContaining({
        kind: 'exception',
        message: 'broken screen',
        tags: { feature: 'BookPlanner' },
        extra: { id: 1 },
        environment: 'production',
      }),
    ]);
  });

  it('sends nothing for dropped errors', () => {
    const { sent, reporter } = makeReporter('http://127.0.0.1:9/report');
    reporter.captureException(new TypeError('Failed to fetch'));
    reporter.captureMessage('Load failed', 'error');
    expect(sent).toEqual([]);
  });

  it('sends nothing at all without an address', () => {
    const { sent, reporter } = makeReporter(null);
    reporter.captureException(new Error('broken screen'));
    reporter.captureMessage('odd', 'error');
    expect(sent).toEqual([]);
  });
});
