// The backend calls of the desktop and platform telemetry: the event insert, the heartbeat
// procedure and its fallback upsert. Owns the table and procedure names; not when they are called.

import { backendClient } from '../../core';

export interface DesktopEventRow {
  event_type: 'app_first_open' | 'app_launch';
  platform: string;
  app_version: string;
  device_id: string;
  user_id: string | null;
  source: 'desktop_shell';
  metadata: Record<string, string | boolean>;
}

export interface PlatformActivityRow {
  user_id: string;
  platform: string;
  app_version: string;
  last_active_at: string;
}

export interface TelemetryBackend {
  /** True when the row was stored. */
  insertDesktopEvent(row: DesktopEventRow): Promise<boolean>;
  /** True when the procedure answered without an error. */
  recordHeartbeat(platform: string, appVersion: string): Promise<boolean>;
  upsertPlatformActivity(row: PlatformActivityRow): Promise<void>;
}

export const backendTelemetry: TelemetryBackend = {
  async insertDesktopEvent(row) {
    const { error } = await backendClient().from('desktop_app_events').insert(row);
    return error === null;
  },
  async recordHeartbeat(platform, appVersion) {
    const { error } = await backendClient().rpc('record_platform_heartbeat', {
      p_platform: platform,
      p_app_version: appVersion,
    });
    return error === null;
  },
  async upsertPlatformActivity(row) {
    await backendClient()
      .from('user_platform_activity')
      .upsert(row, { onConflict: 'user_id,platform' });
  },
};
