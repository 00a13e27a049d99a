// The telemetry of desktopEvents.ts and platformHeartbeat.ts with this page's stores, backend,
// platform and clock.

import {
  analytics,
  currentPlatform,
  localStore,
  logger,
  operatingSystemOf,
  sessionStore,
} from '../../core';
import { desktopBridge } from '../bridge/desktopBridge';
import { makeDeviceId, recordDesktopEvents } from './desktopEvents';
import { hostVersionOf } from './hostVersion';
import { sendPlatformHeartbeat } from './platformHeartbeat';
import { backendTelemetry } from './telemetryBackend';

const debug = (message: string, error: unknown) => logger.debug(message, error);

function newDeviceId(): string {
  const uuid = typeof crypto.randomUUID === 'function' ? () => crypto.randomUUID() : undefined;
  return makeDeviceId({ uuid, now: Date.now, base36: () => Math.random().toString(36).slice(2) });
}

// The set-up and each heartbeat both record; one after the other, the later run sees the marks
// the earlier one wrote and stores nothing twice.
let lastDesktopRun: Promise<void> = Promise.resolve();

/** Records the desktop program's first open and launch; nothing outside the desktop host. */
export function trackDesktopEvents(userId: string | null): Promise<void> {
  const bridge = desktopBridge();
  if (bridge === null) return Promise.resolve();
  lastDesktopRun = lastDesktopRun.then(() =>
    recordDesktopEvents(userId, {
      local: localStore,
      session: sessionStore,
      backend: backendTelemetry,
      platform: operatingSystemOf(navigator.userAgent).toLowerCase(),
      appVersion: () => hostVersionOf(bridge),
      now: () => new Date(),
      newDeviceId,
      screen: `${window.screen.width}x${window.screen.height}`,
      language: navigator.language,
      log: debug,
    }),
  );
  return lastDesktopRun;
}

export function trackPlatformHeartbeat(userId: string): Promise<void> {
  return sendPlatformHeartbeat(userId, {
    session: sessionStore,
    backend: backendTelemetry,
    platform: currentPlatform().code,
    appVersion: () => hostVersionOf(desktopBridge()),
    now: Date.now,
    track: (event, properties) => analytics().track(event, properties),
    afterHeartbeat: () => trackDesktopEvents(userId),
    log: debug,
  });
}
