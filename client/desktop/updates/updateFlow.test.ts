import { describe, expect, it } from 'vitest';
import { FakeBridge, makeUpdate, nth } from '../testing/fakeBridge';
import { recordingToaster } from '../testing/recordingToaster';
import { createUpdateFlow, startUpdateChecks } from './updateFlow';

function makeFlow(bridge = new FakeBridge()) {
  const toaster = recordingToaster();
  const logged: string[] = [];
  const flow = createUpdateFlow({ bridge, toaster, log: (message) => logged.push(message) });
  return { bridge, toaster, logged, flow };
}

/** Lets the flow run up to its next wait on the bridge. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('update checks', () => {
  it('stays silent when the release server is down at start, and checks again on the menu event', async () => {
    const bridge = new FakeBridge();
    const toaster = recordingToaster();
    const logged: string[] = [];
    const timers: { run: () => void; ms: number; cleared: boolean }[] = [];
    const stop = startUpdateChecks(
      { bridge, toaster, log: (message) => logged.push(message) },
      {
        setTimer: (run, ms) => timers.push({ run, ms, cleared: false }) - 1,
        clearTimer: (index) => {
          nth(timers, index as number).cleared = true;
        },
      },
    );
    expect(timers.map((timer) => timer.ms)).toEqual([4_000]);
    nth(timers, 0).run();
    nth(bridge.checks, 0).reject('Could not fetch a valid release JSON from the remote');
    await settle();
    expect(toaster.calls).toEqual([]);
    expect(logged).toEqual(['[DesktopUpdater] Error checking for updates:']);

    await settle();
    bridge.emit('check-for-updates');
    expect(toaster.calls).toEqual([{ kind: 'loading', message: 'Checking for updates...', id: 1 }]);

    stop();
    expect(nth(timers, 0).cleared).toBe(true);
    expect(bridge.listening('check-for-updates')).toBe(0);
  });

  it('resolves two manual checks each in its own notification', async () => {
    const { bridge, toaster, flow } = makeFlow();
    const first = flow.check('manual');
    const second = flow.check('manual');
    nth(bridge.checks, 1).resolve(null);
    await second;
    nth(bridge.checks, 0).reject('');
    await first;
    expect(toaster.calls).toEqual([
      { kind: 'loading', message: 'Checking for updates...', id: 1 },
      { kind: 'loading', message: 'Checking for updates...', id: 2 },
      { kind: 'success', message: 'You are on the latest version of Lumeric (v1.88.2).', id: 2 },
      {
        kind: 'error',
        message: 'Update check failed: Unable to check for desktop updates right now.',
        id: 1,
      },
    ]);
  });

  it('says plainly that a build without an updater does not update itself', async () => {
    const { bridge, toaster, flow } = makeFlow();
    const silent = flow.check('silent');
    nth(bridge.checks, 0).reject('this build does not update itself');
    await silent;
    const manual = flow.check('manual');
    nth(bridge.checks, 1).reject('this build does not update itself');
    await manual;
    expect(toaster.calls).toEqual([
      { kind: 'loading', message: 'Checking for updates...', id: 1 },
      {
        kind: 'info',
        message: 'This build of Lumeric does not update itself.',
        id: 1,
        description: 'Install new versions the way you installed this one.',
      },
    ]);
  });

  it('leaves the version out when the host cannot name it', async () => {
    const bridge = new FakeBridge();
    bridge.version = new Error('no version');
    const { toaster, flow } = makeFlow(bridge);
    const check = flow.check('manual');
    nth(bridge.checks, 0).resolve(null);
    await check;
    expect(toaster.calls.at(-1)?.message).toBe('You are on the latest version of Lumeric.');
  });

  it.each([
    { name: 'silent', mode: 'silent' as const, before: [] },
    {
      name: 'manual',
      mode: 'manual' as const,
      before: [
        { kind: 'loading', message: 'Checking for updates...', id: 1 },
        { kind: 'dismiss', message: '', id: 1 },
      ],
    },
  ])('offers an available update for 20 s after a $name check', async ({ mode, before }) => {
    const { bridge, toaster, flow } = makeFlow();
    const check = flow.check(mode);
    nth(bridge.checks, 0).resolve(makeUpdate({ version: '1.90.0' }));
    await check;
    expect(toaster.calls.slice(0, -1)).toEqual(before);
    expect(toaster.calls.at(-1)).toMatchObject({
      kind: 'info',
      message: 'Lumeric v1.90.0 is available',
      description: 'A new desktop update is ready to install.',
      duration: 20_000,
      action: { label: 'Update & Restart' },
    });
  });
});

describe('Update & Restart', () => {
  async function offerAndAccept(flowParts: ReturnType<typeof makeFlow>) {
    const { bridge, toaster, flow } = flowParts;
    const check = flow.check('silent');
    nth(bridge.checks, 0).resolve(makeUpdate({ rid: 7 }));
    await check;
    nth(toaster.calls, -1).action?.onClick();
    await settle();
    expect(bridge.installs.map((install) => install.rid)).toEqual([7]);
    return nth(bridge.installs, 0).answer;
  }

  it('installs and restarts', async () => {
    const parts = makeFlow();
    const answer = await offerAndAccept(parts);
    answer.resolve();
    await settle();
    expect(parts.toaster.calls.slice(-2)).toEqual([
      { kind: 'loading', message: 'Downloading update...', id: 1 },
      { kind: 'success', message: 'Update installed! Restarting...', id: 1 },
    ]);
    expect(parts.bridge.restarts).toBe(1);
  });

  it.each([
    {
      name: 'the host message',
      reason: 'signature verification failed',
      shown: 'signature verification failed',
    },
    { name: 'the fallback', reason: '', shown: 'Failed to install update' },
  ])('reports a failed install with $name and keeps running', async ({ reason, shown }) => {
    const parts = makeFlow();
    const answer = await offerAndAccept(parts);
    answer.reject(reason);
    await settle();
    expect(parts.toaster.calls.at(-1)).toEqual({
      kind: 'error',
      message: `Update failed: ${shown}`,
      id: 1,
    });
    expect(parts.bridge.restarts).toBe(0);
  });
});
