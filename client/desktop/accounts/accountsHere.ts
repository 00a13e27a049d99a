// Accounts kept on this computer: the desktop program's own backend (local mode), whose mail
// only reaches its outbox. A forgotten password is reset inside the window instead, and texts
// say where a message went rather than promise an e-mail.

import { backendClient, runtimeConfig } from '../../core';
import { desktopBridge } from '../bridge/desktopBridge';

/** True in the desktop program when it runs the backend itself, on this computer's loopback. */
export function accountsAreOnThisComputer(): boolean {
  return desktopBridge() !== null && isLoopbackAddress(runtimeConfig().projectUrl);
}

export function isLoopbackAddress(address: string): boolean {
  try {
    return new URL(address).hostname === '127.0.0.1';
  } catch {
    return false;
  }
}

/**
 * Signs in for a new password through the program's own backend: resolves to 'ready' once the
 * session allows setting one, or 'no-account' when no account here has the address.
 */
export async function startPasswordResetHere(email: string): Promise<'ready' | 'no-account'> {
  const bridge = desktopBridge();
  if (bridge === null) throw new Error('Not available outside the desktop program');
  const token = await bridge.recoveryTokenHere(email.trim().toLowerCase());
  if (token === null) return 'no-account';
  const { error } = await backendClient().auth.verifyOtp({ token_hash: token, type: 'recovery' });
  if (error) throw error;
  return 'ready';
}
