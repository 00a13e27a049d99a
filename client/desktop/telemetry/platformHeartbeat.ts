// The platform heartbeat: tells the backend which platform and version each user works with, at
// most once per two hours of a page session. Owns the session marks and the fallback from the
// procedure to the direct upsert; what runs after a heartbeat is the caller's.

import type { EventProperties, KeyValueStore, PlatformCode } from '../../core';
import type { TelemetryBackend } from './telemetryBackend';

export const heartbeatKey = 'lumeric_platform_session_active';
export const heartbeatIntervalMs = 7_200_000;

export interface HeartbeatDeps {
  session: KeyValueStore;
  backend: TelemetryBackend;
  platform: PlatformCode;
  appVersion: () => Promise<string>;
  now: () => number;
  track: (event: string, properties: EventProperties) => void;
  /** Runs after each heartbeat (the desktop events inside the desktop host). */
  afterHeartbeat: () => Promise<void>;
  log: (message: string, error: unknown) => void;
}

export async function sendPlatformHeartbeat(userId: string, deps: HeartbeatDeps): Promise<void> {
  try {
    const key = `${heartbeatKey}:${userId}`;
    const now = deps.now();
    const stored = deps.session.get(key);
    const last = stored === null ? null : Number(stored);
    const known = last !== null && Number.isFinite(last);
    if (known && now - last < heartbeatIntervalMs) return;

    const appVersion = await deps.appVersion();
    if (!(await deps.backend.recordHeartbeat(deps.platform, appVersion))) {
      await deps.backend.upsertPlatformActivity({
        user_id: userId,
        platform: deps.platform,
        app_version: appVersion,
        last_active_at: new Date(now).toISOString(),
      });
    }
    deps.session.set(key, String(now));
    deps.session.set(heartbeatKey, String(now));
    deps.track('app_session_started', { is_returning_session: known });
    await deps.afterHeartbeat();
  } catch (error) {
    deps.log('[PlatformTelemetry] Failed to track session heartbeat:', error);
  }
}
