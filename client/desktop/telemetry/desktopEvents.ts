// The desktop program's usage records: one first open per installation and one launch per start
// of the program (a page session survives reloads). Owns the device id and the marks that keep
// each record from being stored twice; a mark is written only after its row was stored.

import type { KeyValueStore } from '../../core';
import type { TelemetryBackend } from './telemetryBackend';

export const deviceIdKey = 'lumeric_desktop_device_id';
export const firstOpenKey = 'lumeric_desktop_first_open';
export const launchTrackedKey = 'lumeric_desktop_session_tracked';
export const blockedStorageDeviceId = 'anonymous-storage-blocked';

export interface DesktopEventDeps {
  local: KeyValueStore;
  session: KeyValueStore;
  backend: TelemetryBackend;
  /** Lower-cased: "windows", "linux", "macos" or "unknown". */
  platform: string;
  appVersion: () => Promise<string>;
  now: () => Date;
  newDeviceId: () => string;
  screen: string;
  language: string;
  log: (message: string, error: unknown) => void;
}

export function makeDeviceId(random: {
  uuid: (() => string) | undefined;
  now: () => number;
  base36: () => string;
}): string {
  if (random.uuid !== undefined) return random.uuid();
  return `dev_${random.now()}_${random.base36().slice(0, 8)}`;
}

function deviceIdOf(local: KeyValueStore, newDeviceId: () => string): string {
  const stored = local.get(deviceIdKey);
  if (stored !== null) return stored;
  const made = newDeviceId();
  local.set(deviceIdKey, made);
  // A store that forgets what was just written is not there at all (disabled, private mode).
  return local.get(deviceIdKey) === made ? made : blockedStorageDeviceId;
}

export async function recordDesktopEvents(userId: string | null, deps: DesktopEventDeps) {
  try {
    const { local, session, backend } = deps;
    const row = {
      platform: deps.platform,
      app_version: await deps.appVersion(),
      device_id: deviceIdOf(local, deps.newDeviceId),
      user_id: userId,
      source: 'desktop_shell' as const,
    };
    const firstOpen = local.get(firstOpenKey) === null;
    if (firstOpen) {
      const stored = await backend.insertDesktopEvent({
        ...row,
        event_type: 'app_first_open',
        metadata: { screen: deps.screen, language: deps.language },
      });
      if (stored) local.set(firstOpenKey, deps.now().toISOString());
    }
    if (session.get(launchTrackedKey) === null) {
      const stored = await backend.insertDesktopEvent({
        ...row,
        event_type: 'app_launch',
        metadata: { is_first_launch: firstOpen },
      });
      if (stored) session.set(launchTrackedKey, 'true');
    }
  } catch (error) {
    deps.log('[Telemetry] Failed to track desktop app launch:', error);
  }
}
