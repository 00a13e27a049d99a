import { describe, expect, it } from 'vitest';
import { FakeBridge, nth } from '../testing/fakeBridge';
import { startDeepLinks, type DeepLinkDeps } from './deepLinks';

function recordingDeps(acceptSession: boolean | (() => Promise<boolean>)) {
  const seen: string[] = [];
  const deps: DeepLinkDeps = {
    signIn: (access, refresh) => {
      seen.push(`signIn ${access} ${refresh}`);
      return typeof acceptSession === 'function' ? acceptSession() : Promise.resolve(acceptSession);
    },
    navigate: (path) => void seen.push(`navigate ${path}`),
    announceSignIn: () => void seen.push('Successfully signed in!'),
    log: (message) => void seen.push(`log ${message}`),
  };
  return { seen, deps };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

async function openLinks(urls: unknown, acceptSession: boolean) {
  const bridge = new FakeBridge();
  const { seen, deps } = recordingDeps(acceptSession);
  startDeepLinks(bridge, deps);
  await settle();
  bridge.emit('deep-link://new-url', urls);
  await settle();
  return seen;
}

describe('deep links', () => {
  it.each([
    {
      name: 'both tokens sign in and land on /app',
      url: 'lumeric://auth/callback#access_token=at&refresh_token=rt&type=magiclink',
      accept: true,
      expected: ['signIn at rt', 'Successfully signed in!', 'navigate /app'],
    },
    {
      name: 'only an access token goes to the path',
      url: 'lumeric://auth/#access_token=at',
      accept: true,
      expected: ['navigate /'],
    },
    {
      name: 'a refused session goes to the path',
      url: 'lumeric://auth/app/books#access_token=at&refresh_token=rt',
      accept: false,
      expected: ['signIn at rt', 'navigate /app/books'],
    },
    {
      name: 'the host part is not part of the path',
      url: 'lumeric://x/app/books',
      accept: true,
      expected: ['navigate /app/books'],
    },
    {
      name: 'a link without a path opens /app',
      url: 'lumeric://x',
      accept: true,
      expected: ['navigate /app'],
    },
    {
      name: 'a path without a leading slash gets one',
      url: 'lumeric:app/settings',
      accept: true,
      expected: ['navigate /app/settings'],
    },
    {
      name: 'text that is no URL is logged and skipped',
      url: 'not a url',
      accept: true,
      expected: ['log [DesktopDeepLink] Failed to parse URL: not a url'],
    },
  ])('$name', async ({ url, accept, expected }) => {
    expect(await openLinks([url], accept)).toEqual(expected);
  });

  it('handles the URLs of each event one at a time, each after the sign-in before it', async () => {
    const bridge = new FakeBridge();
    const signIns: (() => void)[] = [];
    const { seen, deps } = recordingDeps(
      () => new Promise<boolean>((resolve) => signIns.push(() => resolve(true))),
    );
    startDeepLinks(bridge, deps);
    await settle();
    bridge.emit('deep-link://new-url', [
      'lumeric://a/#access_token=a1&refresh_token=r1',
      'lumeric://b/app/series',
    ]);
    bridge.emit('deep-link://new-url', ['lumeric://c/app/planner']);
    await settle();
    expect(seen).toEqual(['signIn a1 r1']);
    nth(signIns, 0)();
    await settle();
    expect(seen).toEqual([
      'signIn a1 r1',
      'Successfully signed in!',
      'navigate /app',
      'navigate /app/series',
      'navigate /app/planner',
    ]);
  });

  it('logs a listener the host refuses, and detaches when stopped', async () => {
    const bridge = new FakeBridge();
    bridge.refusedEvents.add('deep-link://new-url');
    const { seen, deps } = recordingDeps(true);
    startDeepLinks(bridge, deps);
    await settle();
    expect(seen).toEqual(['log [DesktopDeepLink] Failed to register deep link listener:']);

    const attached = new FakeBridge();
    const stop = startDeepLinks(attached, deps);
    await settle();
    expect(attached.listening('deep-link://new-url')).toBe(1);
    stop();
    expect(attached.listening('deep-link://new-url')).toBe(0);
  });
});
