import { describe, expect, it } from 'vitest';
import { createMemoryStore, type EventProperties } from '../../core';
import { fakeTelemetryBackend } from '../testing/fakeTelemetryBackend';
import { sendPlatformHeartbeat, type HeartbeatDeps } from './platformHeartbeat';

const start = Date.parse('2026-03-01T10:00:00Z');
const minutes = (count: number) => count * 60_000;

function makeWorld() {
  const world = {
    backend: fakeTelemetryBackend(),
    session: createMemoryStore(),
    tracked: [] as { event: string; properties: EventProperties }[],
    afterRuns: 0,
    now: start,
  };
  const deps = (): HeartbeatDeps => ({
    session: world.session,
    backend: world.backend,
    platform: 'desktop_linux',
    appVersion: async () => '1.88.2',
    now: () => world.now,
    track: (event, properties) => void world.tracked.push({ event, properties }),
    afterHeartbeat: async () => void (world.afterRuns += 1),
    log: () => undefined,
  });
  return { world, deps };
}

describe('platform heartbeat', () => {
  it('sends one heartbeat per two hours of a page session', async () => {
    const { world, deps } = makeWorld();
    await sendPlatformHeartbeat('user-1', deps());
    world.now = start + minutes(30);
    await sendPlatformHeartbeat('user-1', deps());
    world.now = start + minutes(119);
    await sendPlatformHeartbeat('user-1', deps());
    expect(world.backend.heartbeats).toEqual([{ platform: 'desktop_linux', appVersion: '1.88.2' }]);

    world.now = start + minutes(120);
    await sendPlatformHeartbeat('user-1', deps());
    expect(world.backend.heartbeats).toHaveLength(2);
    expect(world.tracked).toEqual([
      { event: 'app_session_started', properties: { is_returning_session: false } },
      { event: 'app_session_started', properties: { is_returning_session: true } },
    ]);
    expect(world.afterRuns).toBe(2);
    expect(world.session.get('lumeric_platform_session_active:user-1')).toBe(String(world.now));
    expect(world.session.get('lumeric_platform_session_active')).toBe(String(world.now));
  });

  it('sends a heartbeat for another user signing in within the two hours', async () => {
    const { world, deps } = makeWorld();
    await sendPlatformHeartbeat('user-1', deps());
    await sendPlatformHeartbeat('user-2', deps());
    expect(world.backend.heartbeats).toHaveLength(2);
  });

  it('upserts the activity row itself when the procedure answers an error', async () => {
    const { world, deps } = makeWorld();
    world.backend.failing.add('heartbeat');
    await sendPlatformHeartbeat('user-1', deps());
    expect(world.backend.upserts).toEqual([
      {
        user_id: 'user-1',
        platform: 'desktop_linux',
        app_version: '1.88.2',
        last_active_at: '2026-03-01T10:00:00.000Z',
      },
    ]);
    expect(world.tracked).toHaveLength(1);
  });
});
