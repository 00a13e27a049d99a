import type { DesktopBridge } from '../bridge/desktopBridge';

/** Reported where the program's version cannot be asked: the browser, the mobile wrapper. */
export const fallbackAppVersion = '1.41.4';

/** The desktop program's version, or the fallback when there is no host or it does not answer. */
export async function hostVersionOf(bridge: DesktopBridge | null): Promise<string> {
  if (bridge === null) return fallbackAppVersion;
  return bridge.appVersion().catch(() => fallbackAppVersion);
}
