import { describe, expect, it } from 'vitest';
import { createMemoryStore } from '../storage/browserStorage';
import {
  classifyOnboardingRead,
  readCachedStatus,
  resolveGuardStatus,
  writeCachedStatus,
  type OnboardingRead,
} from './onboardingStatus';

describe('classifyOnboardingRead', () => {
  it.each([
    {
      name: 'a completed row',
      result: { data: { onboarding_complete: true }, error: null, status: 200 },
      expected: { kind: 'read', complete: true },
    },
    {
      name: 'no row',
      result: { data: null, error: null, status: 200 },
      expected: { kind: 'read', complete: false },
    },
    {
      name: 'status 0',
      result: {
        data: null,
        error: { message: 'TimeoutError: Request timed out after 15000ms' },
        status: 0,
      },
      expected: { kind: 'unreachable' },
    },
    {
      name: 'a refused read',
      result: { data: null, error: { message: 'permission denied' }, status: 403 },
      expected: { kind: 'failed', error: { message: 'permission denied' } },
    },
  ])('classifies $name', ({ result, expected }) => {
    expect(classifyOnboardingRead(result)).toEqual(expected);
  });
});

describe('resolveGuardStatus', () => {
  const unreachable: OnboardingRead = { kind: 'unreachable' };
  const failed: OnboardingRead = { kind: 'failed', error: new Error('x') };
  it.each([
    {
      name: 'a read wins over the cache',
      read: { kind: 'read', complete: false } as OnboardingRead,
      cached: true,
      expected: { complete: false },
    },
    {
      name: 'no network uses the cache',
      read: unreachable,
      cached: true,
      expected: { complete: true },
    },
    {
      name: 'no network and no cache is a connection error',
      read: unreachable,
      cached: null,
      expected: { connectionError: true },
    },
    {
      name: 'another failure uses the cache',
      read: failed,
      cached: true,
      expected: { complete: true },
    },
    {
      name: 'another failure without cache counts as not complete',
      read: failed,
      cached: null,
      expected: { complete: false },
    },
  ])('$name', ({ read, cached, expected }) => {
    expect(resolveGuardStatus(read, cached)).toEqual(expected);
  });
});

describe('cached onboarding status', () => {
  it('is kept per user', () => {
    const store = createMemoryStore();
    writeCachedStatus(store, 'u1', true);
    expect(store.get('lumeric_access_status_u1')).toBe('{"onboardingComplete":true}');
    expect(readCachedStatus(store, 'u1')).toBe(true);
    expect(readCachedStatus(store, 'u2')).toBeNull();
  });
});
