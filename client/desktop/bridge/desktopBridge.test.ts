import { describe, expect, it } from 'vitest';
import { createDesktopBridge, type DownloadProgress } from './desktopBridge';

/** The host's page object as bridge_script.h documents it, answering from a table. */
function hostObject(answers: Record<string, unknown>) {
  const calls: { command: string; args: Record<string, unknown> | undefined }[] = [];
  const callbacks = new Map<number, (message: unknown) => void>();
  let next = 40;
  return {
    calls,
    callbacks,
    invoke: async (command: string, args?: Record<string, unknown>) => {
      calls.push({ command, args });
      const answer = answers[command];
      if (answer instanceof Error) throw answer.message;
      if (typeof answer === 'function') return (answer as (a: typeof args) => unknown)(args);
      return answer ?? null;
    },
    transformCallback: (callback: (message: unknown) => void) => {
      callbacks.set(next, callback);
      return next++;
    },
    unregisterCallback: (handle: number) => void callbacks.delete(handle),
  };
}

describe('the desktop bridge', () => {
  it('delivers event payloads to a listener until it detaches', async () => {
    const host = hostObject({ 'plugin:event|listen': 7 });
    const bridge = createDesktopBridge(host);
    const payloads: unknown[] = [];
    const unlisten = await bridge.listen('open-support', (payload) => payloads.push(payload));
    expect(host.calls[0]).toEqual({
      command: 'plugin:event|listen',
      args: { event: 'open-support', target: { kind: 'Any' }, handler: 40 },
    });
    host.callbacks.get(40)?.({ event: 'open-support', id: 7, payload: 'bug' });
    expect(payloads).toEqual(['bug']);

    unlisten();
    expect(host.callbacks.size).toBe(0);
    expect(host.calls[1]).toEqual({
      command: 'plugin:event|unlisten',
      args: { event: 'open-support', eventId: 7 },
    });
  });

  it('drops its callback when the host refuses to listen', async () => {
    const host = hostObject({ 'plugin:event|listen': new Error('not allowed') });
    await expect(createDesktopBridge(host).listen('x', () => undefined)).rejects.toBe(
      'not allowed',
    );
    expect(host.callbacks.size).toBe(0);
  });

  it('passes install progress through a channel that lives as long as the install', async () => {
    const progress: DownloadProgress[] = [];
    const host = hostObject({
      'plugin:updater|download_and_install': (args: { onEvent: number }) => {
        host.callbacks.get(args.onEvent)?.({ event: 'Finished' });
        return null;
      },
    });
    await createDesktopBridge(host).downloadAndInstall(3, (message) => progress.push(message));
    expect(host.calls[0]?.args).toEqual({ rid: 3, onEvent: 40 });
    expect(progress).toEqual([{ event: 'Finished' }]);
    expect(host.callbacks.size).toBe(0);
  });

  it.each([
    { name: 'no update', answer: null, expected: null },
    {
      name: 'an update',
      answer: { rid: 2, currentVersion: '1.88.2', version: '1.90.0', date: null, rawJson: {} },
      expected: { rid: 2, currentVersion: '1.88.2', version: '1.90.0', date: null, body: null },
    },
  ])('reads the update check answering $name', async ({ answer, expected }) => {
    const host = hostObject({ 'plugin:updater|check': answer });
    expect(await createDesktopBridge(host).checkForUpdate()).toEqual(expected);
  });
});
