import { logger, notifier } from '../../core';
import { desktopBridge } from './desktopBridge';

/**
 * Opens an address outside the client, with no way back into it and no referrer: the system's
 * browser inside the desktop host (its web view opens no second window), a new tab elsewhere.
 * When the desktop has no program for it, a notice shows the address to copy.
 */
export function openOutside(address: string): void {
  const bridge = desktopBridge();
  if (bridge === null) {
    window.open(address, '_blank', 'noopener,noreferrer');
    return;
  }
  bridge.openExternal(address).catch((error: unknown) => {
    logger.warn('[DesktopSetup] Could not open the address outside the window:', error);
    // No program on this computer opens it: the author can still take the address elsewhere.
    notifier.error('No program on this computer opened the link', {
      description: address,
      duration: 20_000,
      action: {
        label: 'Copy Address',
        onClick: () => void navigator.clipboard.writeText(address).catch(() => undefined),
      },
    });
  });
}
