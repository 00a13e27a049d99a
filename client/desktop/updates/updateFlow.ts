// When the desktop program looks for a newer release and how the author is asked: a silent check
// shortly after start, a manual one from the Help menu, the offer to install and restart. The
// host fetches, verifies and installs; this module only drives it and speaks to the author.

import type { DesktopBridge, UpdateDescription } from '../bridge/desktopBridge';
import { followHostEvents } from '../bridge/hostEvents';

/** The part of the toaster the flow uses. */
/** What the host answers a check with when the build was made without an updater key. */
export const noSelfUpdateMessage = 'this build does not update itself';

export interface UpdateToaster {
  loading(message: string): string | number;
  success(message: string, options?: { id?: string | number }): unknown;
  error(message: string, options?: { id?: string | number }): unknown;
  info(
    message: string,
    options: {
      id?: string | number;
      description?: string;
      duration?: number;
      action?: { label: string; onClick: () => void };
    },
  ): unknown;
  dismiss(id: string | number): void;
}

export interface UpdateFlowDeps {
  bridge: DesktopBridge;
  toaster: UpdateToaster;
  log: (message: string, error: unknown) => void;
}

export type CheckMode = 'silent' | 'manual';

export const silentCheckDelayMs = 4_000;
export const updateOfferDurationMs = 20_000;
export const checkForUpdatesEvent = 'check-for-updates';

/** The bridge rejects with the host's message as a plain string. */
function messageOf(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error !== '') return error;
  if (error instanceof Error && error.message !== '') return error.message;
  return fallback;
}

export function createUpdateFlow({ bridge, toaster, log }: UpdateFlowDeps) {
  async function install(update: UpdateDescription): Promise<void> {
    const id = toaster.loading('Downloading update...');
    try {
      // Progress is not shown; the loading notification stands for the whole download.
      await bridge.downloadAndInstall(update.rid, () => undefined);
      toaster.success('Update installed! Restarting...', { id });
      await bridge.restart();
    } catch (error) {
      toaster.error(`Update failed: ${messageOf(error, 'Failed to install update')}`, { id });
    }
  }

  function offer(update: UpdateDescription): void {
    toaster.info(`Lumeric v${update.version} is available`, {
      description: 'A new desktop update is ready to install.',
      duration: updateOfferDurationMs,
      action: { label: 'Update & Restart', onClick: () => void install(update) },
    });
  }

  async function latestVersionText(): Promise<string> {
    const version = await bridge.appVersion().catch(() => null);
    return version === null
      ? 'You are on the latest version of Lumeric.'
      : `You are on the latest version of Lumeric (v${version}).`;
  }

  /** Each check shows its own notifications, even when another one is still running. */
  async function check(mode: CheckMode): Promise<void> {
    const loadingId = mode === 'manual' ? toaster.loading('Checking for updates...') : null;
    try {
      const update = await bridge.checkForUpdate();
      if (update !== null) {
        if (loadingId !== null) toaster.dismiss(loadingId);
        offer(update);
      } else if (loadingId !== null) {
        toaster.success(await latestVersionText(), { id: loadingId });
      }
    } catch (error) {
      if (messageOf(error, '') === noSelfUpdateMessage) {
        if (loadingId !== null) {
          toaster.info('This build of Lumeric does not update itself.', {
            id: loadingId,
            description: 'Install new versions the way you installed this one.',
          });
        }
        return;
      }
      log('[DesktopUpdater] Error checking for updates:', error);
      if (loadingId !== null) {
        const message = messageOf(error, 'Unable to check for desktop updates right now.');
        toaster.error(`Update check failed: ${message}`, { id: loadingId });
      }
    }
  }

  return { check, install };
}

export interface UpdateTimers {
  setTimer: (run: () => void, ms: number) => unknown;
  clearTimer: (timer: unknown) => void;
}

/** Schedules the silent check and follows the menu's check; returns the function that stops both. */
export function startUpdateChecks(deps: UpdateFlowDeps, timers: UpdateTimers): () => void {
  const flow = createUpdateFlow(deps);
  const timer = timers.setTimer(() => void flow.check('silent'), silentCheckDelayMs);
  const stopListening = followHostEvents(
    deps.bridge,
    { [checkForUpdatesEvent]: () => void flow.check('manual') },
    (error) => deps.log('[DesktopUpdater] Failed to bind check-for-updates listener:', error),
  );
  return () => {
    timers.clearTimer(timer);
    stopListening();
  };
}
