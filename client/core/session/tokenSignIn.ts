// Signing in with a session handed over from outside the page (a link that opens the desktop
// program signed in). The session context follows the sign-in as it follows any other.

import { backendClient } from '../backend/backendClient';

/** True when the tokens gave a session; false when the service refused them. */
export async function signInWithTokens(
  accessToken: string,
  refreshToken: string,
): Promise<boolean> {
  const { data, error } = await backendClient().auth.setSession({
    access_token: accessToken,
    refresh_token: refreshToken,
  });
  return error === null && data.session !== null;
}
