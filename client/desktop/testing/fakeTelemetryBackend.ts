import type {
  DesktopEventRow,
  PlatformActivityRow,
  TelemetryBackend,
} from '../telemetry/telemetryBackend';

/** The backend's telemetry tables in memory; `failing` makes the named call fail. */
export function fakeTelemetryBackend() {
  const backend = {
    events: [] as DesktopEventRow[],
    heartbeats: [] as { platform: string; appVersion: string }[],
    upserts: [] as PlatformActivityRow[],
    failing: new Set<'insert' | 'heartbeat'>(),
    async insertDesktopEvent(row: DesktopEventRow) {
      if (backend.failing.has('insert')) return false;
      backend.events.push(row);
      return true;
    },
    async recordHeartbeat(platform: string, appVersion: string) {
      if (backend.failing.has('heartbeat')) return false;
      backend.heartbeats.push({ platform, appVersion });
      return true;
    },
    async upsertPlatformActivity(row: PlatformActivityRow) {
      backend.upserts.push(row);
    },
  } satisfies TelemetryBackend & Record<string, unknown>;
  return backend;
}
