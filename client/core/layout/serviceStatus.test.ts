import { describe, expect, it } from 'vitest';
import { probeStatusPage } from './serviceStatus';

describe('probeStatusPage', () => {
  it('reads a completed request as online whatever its status', async () => {
    const answered = (() => Promise.resolve(new Response(null, { status: 503 }))) as typeof fetch;
    expect(await probeStatusPage('http://127.0.0.1:9/status', answered)).toBe('online');
  });

  it('reads a failed request as offline', async () => {
    const failed = (() => Promise.reject(new TypeError('Failed to fetch'))) as typeof fetch;
    expect(await probeStatusPage('http://127.0.0.1:9/status', failed)).toBe('offline');
  });
});
