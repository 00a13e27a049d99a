// The account operations of the sign-in, sign-up and password screens, over the backend client.

import type { Session, User } from '@supabase/supabase-js';
import { backendClient } from '../backend/backendClient';
import { callFunctionDirect, functionErrorText } from '../backend/serverFunctions';
import { runtimeConfig } from '../config/runtimeConfig';
import { logger } from '../logging/logger';

export async function signInWithPassword(email: string, password: string): Promise<User> {
  const { data, error } = await backendClient().auth.signInWithPassword({ email, password });
  if (error) throw error;
  return data.user;
}

/** Throws the service's message unless the security check passed. */
export async function verifySecurityCheck(token: string): Promise<void> {
  const answer = await callFunctionDirect(
    'turnstile-siteverify',
    { token, action: 'signup' },
    'none',
  );
  const success =
    typeof answer.body === 'object' &&
    answer.body !== null &&
    (answer.body as { success?: unknown }).success === true;
  if (answer.ok && success) return;
  logger.warn('Turnstile verification failed', answer.body);
  throw new Error(
    functionErrorText(answer.body, 'Security verification failed. Please try again.'),
  );
}

export interface SignUpOutcome {
  user: User;
  /** Null when the account waits for its e-mail confirmation. */
  session: Session | null;
  /** The address already had an account (the service answers with an empty identity list). */
  alreadyExists: boolean;
}

export async function signUp(email: string, password: string): Promise<SignUpOutcome> {
  const { data, error } = await backendClient().auth.signUp({
    email,
    password,
    options: { emailRedirectTo: returnAddress(window.location, runtimeConfig().publicAppUrl, '/') },
  });
  if (error) throw error;
  if (data.user === null) throw new Error('User creation failed. Please try again.');
  return {
    user: data.user,
    session: data.session,
    alreadyExists: Array.isArray(data.user.identities) && data.user.identities.length === 0,
  };
}

export function isAlreadyRegisteredMessage(message: string): boolean {
  const lower = message.toLowerCase();
  return ['already registered', 'already exists', 'user_already_exists'].some((sign) =>
    lower.includes(sign),
  );
}

/** Sends the welcome e-mail unless the flow is switched off; failures never stop sign-up. */
export async function sendWelcomeEmail(user: User): Promise<void> {
  try {
    const client = backendClient();
    const flow = await client
      .from('email_flow_settings')
      .select('enabled')
      .eq('email_type', 'welcome')
      .limit(1)
      .maybeSingle();
    if (flow.error) throw flow.error;
    const enabled = flow.data?.enabled !== false;
    if (!enabled || !user.email) return;
    const profile = await client
      .from('profiles')
      .select('pen_name, full_name')
      .eq('id', user.id)
      .maybeSingle();
    if (profile.error) throw profile.error;
    const names = profile.data;
    const { data } = await client.auth.getSession();
    if (data.session === null) return;
    await callFunctionDirect(
      'send-email',
      {
        to: user.email,
        templateSlug: 'welcome',
        variables: { user_name: names?.pen_name || names?.full_name || 'there' },
      },
      'session',
    );
  } catch (error) {
    logger.error('Error sending welcome email', error);
  }
}

/**
 * Where a link in an e-mail leads after the service, `path` in the client: it must open in an
 * ordinary browser. A page served from this machine's loopback stays there; the desktop's own
 * origin (app:) opens in no browser, so it gives way to the public address, and without one to
 * the service's own public address (no address given).
 */
export function returnAddress(
  location: Pick<Location, 'protocol' | 'hostname' | 'origin'>,
  publicAppUrl: string | null,
  path: string,
): string | undefined {
  const web = location.protocol === 'http:' || location.protocol === 'https:';
  const loopback = location.hostname === 'localhost' || location.hostname === '127.0.0.1';
  if (web && (loopback || publicAppUrl === null)) return `${location.origin}${path}`;
  return publicAppUrl === null ? undefined : `${publicAppUrl}${path}`;
}

export async function requestPasswordReset(
  email: string,
  returnAddress: string | undefined,
): Promise<void> {
  const { error } = await backendClient().auth.resetPasswordForEmail(email.trim().toLowerCase(), {
    redirectTo: returnAddress,
  });
  // Never reveal whether the address has an account: the answer is only logged.
  if (error) console.error('Password reset error:', error.message);
}

export async function hasSession(): Promise<boolean> {
  const { data } = await backendClient().auth.getSession();
  return data.session !== null;
}

export async function changePassword(password: string): Promise<void> {
  const { error } = await backendClient().auth.updateUser({ password });
  if (error) throw error;
}
