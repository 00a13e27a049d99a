import { describe, expect, it } from 'vitest';
import { createMemoryStore, type KeyValueStore } from '../../core';
import { fakeTelemetryBackend } from '../testing/fakeTelemetryBackend';
import { recordDesktopEvents, type DesktopEventDeps } from './desktopEvents';

function makeDeps(overrides: Partial<DesktopEventDeps> = {}): DesktopEventDeps {
  return {
    local: createMemoryStore(),
    session: createMemoryStore(),
    backend: fakeTelemetryBackend(),
    platform: 'linux',
    appVersion: async () => '1.88.2',
    now: () => new Date('2026-03-01T10:00:00Z'),
    newDeviceId: () => 'device-1',
    screen: '1920x1080',
    language: 'en-US',
    log: () => undefined,
    ...overrides,
  };
}

describe('desktop events', () => {
  it('records the first open and a first launch once, and only a launch at the next start', async () => {
    const backend = fakeTelemetryBackend();
    const local = createMemoryStore();
    const firstStart = makeDeps({ backend, local });
    await recordDesktopEvents('user-1', firstStart);
    // The same page session (a reload, a heartbeat) records nothing more.
    await recordDesktopEvents('user-1', firstStart);
    await recordDesktopEvents('user-1', makeDeps({ backend, local }));

    expect(backend.events).toEqual([
      {
        event_type: 'app_first_open',
        platform: 'linux',
        app_version: '1.88.2',
        device_id: 'device-1',
        user_id: 'user-1',
        source: 'desktop_shell',
        metadata: { screen: '1920x1080', language: 'en-US' },
      },
      expect.objectContaining({ event_type: 'app_launch', metadata: { is_first_launch: true } }),
      expect.objectContaining({ event_type: 'app_launch', metadata: { is_first_launch: false } }),
    ]);
    expect(local.get('lumeric_desktop_first_open')).toBe('2026-03-01T10:00:00.000Z');
  });

  it('tries a refused insert again at the next run', async () => {
    const backend = fakeTelemetryBackend();
    const deps = makeDeps({ backend });
    backend.failing.add('insert');
    await recordDesktopEvents(null, deps);
    backend.failing.delete('insert');
    await recordDesktopEvents(null, deps);
    expect(backend.events.map((event) => event.event_type)).toEqual([
      'app_first_open',
      'app_launch',
    ]);
  });

  it('names the device "anonymous-storage-blocked" when local storage keeps nothing', async () => {
    const backend = fakeTelemetryBackend();
    const forgetful: KeyValueStore = {
      get: () => null,
      set: () => undefined,
      remove: () => undefined,
    };
    await recordDesktopEvents(null, makeDeps({ backend, local: forgetful }));
    expect(backend.events[0]?.device_id).toBe('anonymous-storage-blocked');
  });
});
