// The desktop set-up as the shell sees it: given at start-up by the code that assembles the
// client (app/main.tsx), so that core never imports the desktop folder, which imports core.

import type { ComponentType } from 'react';

export interface DesktopPlugin {
  /** Mounted once beside the routes outside public-site mode. */
  Services: ComponentType;
  /** Opens the support dialog that `Services` mounts. */
  openSupport: () => void;
  /** True inside the desktop host; read once, before the first screen. */
  hasDesktopHost: (win: Window) => boolean;
  /** True when the accounts are kept on this computer, whose mail never leaves its outbox. */
  accountsAreOnThisComputer: () => boolean;
  /**
   * Signs in for a new password without mail, where the accounts are on this computer: 'ready'
   * once a new password may be set, 'no-account' when no account here has the address.
   */
  startPasswordResetHere: (email: string) => Promise<'ready' | 'no-account'>;
}

let installed: DesktopPlugin | null = null;

/** Start-up (and a test) calls this before anything asks for the platform. */
export function installDesktopPlugin(plugin: DesktopPlugin | null): void {
  installed = plugin;
}

/** Null in a client assembled without the desktop set-up (most tests). */
export function desktopPlugin(): DesktopPlugin | null {
  return installed;
}
