import type { User } from '@supabase/supabase-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryStore } from '../storage/browserStorage';
import { readCachedUser, sessionStorageKey } from './cachedUser';
import {
  createIdentityFollower,
  startSessionTracking,
  type SessionLookup,
  type SessionSource,
} from './sessionTracking';

function makeUser(id: string, email = `${id}@example.test`): User {
  return { id, email } as User;
}

/** A session source whose lookup and change reports the test controls. */
class FakeSessionSource implements SessionSource {
  private resolveLookup: (lookup: SessionLookup) => void = () => undefined;
  private rejectLookup: (error: unknown) => void = () => undefined;
  private listener: (event: string, user: User | null) => void = () => undefined;
  getSession() {
    return new Promise<SessionLookup>((resolve, reject) => {
      this.resolveLookup = resolve;
      this.rejectLookup = reject;
    });
  }
  onChange(listener: (event: string, user: User | null) => void) {
    this.listener = listener;
    return () => undefined;
  }
  answer(lookup: SessionLookup) {
    this.resolveLookup(lookup);
  }
  fail(error: unknown) {
    this.rejectLookup(error);
  }
  report(event: string, user: User | null) {
    this.listener(event, user);
  }
}

const offline = new TypeError('Failed to fetch');

function track(options: { isNativeApp: boolean; cachedUser: User | null }) {
  const source = new FakeSessionSource();
  const applied: (string | null)[] = [];
  startSessionTracking({
    source,
    ...options,
    isUnreachable: (error) => error === offline,
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    apply: (user) => applied.push(user?.id ?? null),
  });
  return { source, applied };
}

describe('readCachedUser', () => {
  const key = sessionStorageKey('http://127.0.0.1:8080');

  it('names the stored record after the first label of the project host', () => {
    expect(key).toBe('sb-127-auth-token');
    expect(sessionStorageKey('https://api.example.test')).toBe('sb-api-auth-token');
  });

  it.each([
    { name: 'a full record', stored: { refresh_token: 'r', user: { id: 'u1' } }, expected: 'u1' },
    { name: 'a record without refresh token', stored: { user: { id: 'u1' } }, expected: null },
    { name: 'a user without id', stored: { refresh_token: 'r', user: {} }, expected: null },
    { name: 'text that is not JSON', stored: '{broken', expected: null },
  ])('reads $name', ({ stored, expected }) => {
    const text = typeof stored === 'string' ? stored : JSON.stringify(stored);
    const store = createMemoryStore({ [key]: text });
    expect(readCachedUser(store, key)?.id ?? null).toBe(expected);
  });
});

describe('startSessionTracking', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('applies the stored session user once the lookup answers', async () => {
    const { source, applied } = track({ isNativeApp: false, cachedUser: null });
    source.answer({ user: makeUser('u1'), error: null });
    await vi.runAllTimersAsync();
    expect(applied).toEqual(['u1']);
  });

  it('keeps a native app signed in from the cached user when the service cannot be reached', async () => {
    const { source, applied } = track({ isNativeApp: true, cachedUser: makeUser('cached') });
    source.report('INITIAL_SESSION', null);
    source.answer({ user: null, error: offline });
    await vi.runAllTimersAsync();
    expect(applied).toEqual(['cached']);
  });

  it('signs a browser out in the same situation', async () => {
    const { source, applied } = track({ isNativeApp: false, cachedUser: makeUser('cached') });
    source.report('INITIAL_SESSION', null);
    source.answer({ user: null, error: offline });
    await vi.runAllTimersAsync();
    expect(applied).toEqual([null, null]);
  });

  it('applies the cached user after 3 s when the lookup hangs, and the late answer still wins', async () => {
    const { source, applied } = track({ isNativeApp: true, cachedUser: makeUser('cached') });
    await vi.advanceTimersByTimeAsync(2_999);
    expect(applied).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(applied).toEqual(['cached']);
    source.answer({ user: makeUser('fresh'), error: null });
    await vi.runAllTimersAsync();
    expect(applied).toEqual(['cached', 'fresh']);
  });

  it('does not use the cached user for a failure other than a lost connection', async () => {
    const { source, applied } = track({ isNativeApp: true, cachedUser: makeUser('cached') });
    source.fail(new Error('Invalid Refresh Token'));
    await Promise.resolve();
    await Promise.resolve();
    expect(applied).toEqual([null]);
  });

  it('follows later sign-ins and sign-outs', async () => {
    const { source, applied } = track({ isNativeApp: true, cachedUser: null });
    source.answer({ user: null, error: null });
    await vi.runAllTimersAsync();
    source.report('SIGNED_IN', makeUser('u2'));
    source.report('SIGNED_OUT', null);
    expect(applied).toEqual([null, 'u2', null]);
  });
});

describe('createIdentityFollower', () => {
  it('identifies each new user once and resets when the user changes or leaves', () => {
    const calls: string[] = [];
    const follow = createIdentityFollower({
      identify: (id, { email }) => calls.push(`identify ${id} ${email ?? ''}`),
      reset: () => calls.push('reset'),
    });
    follow(makeUser('u1', ' A@Example.test '));
    follow(makeUser('u1', 'a@example.test'));
    follow(makeUser('u2'));
    follow(null);
    expect(calls).toEqual([
      'identify u1 a@example.test',
      'reset',
      'identify u2 u2@example.test',
      'reset',
    ]);
  });
});
