import { logger } from '../../core';
import { desktopBridge } from './desktopBridge';

/**
 * Opens an address outside the client, with no way back into it and no referrer: the system's
 * browser inside the desktop host (its web view opens no second window), a new tab elsewhere.
 */
export function openOutside(address: string): void {
  const bridge = desktopBridge();
  if (bridge === null) {
    window.open(address, '_blank', 'noopener,noreferrer');
    return;
  }
  bridge.openExternal(address).catch((error: unknown) => {
    logger.error('[DesktopSetup] Could not open the address outside the window:', error);
  });
}
