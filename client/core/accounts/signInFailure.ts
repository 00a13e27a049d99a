// The one message the sign-in screen shows for a failed sign-in, chosen in a fixed order.

import { isAuthRetryableFetchError } from '@supabase/supabase-js';

export function signInFailureMessage(error: unknown): string {
  const { status, code, message, name } = (
    typeof error === 'object' && error !== null ? error : {}
  ) as {
    status?: unknown;
    code?: unknown;
    message?: unknown;
    name?: unknown;
  };
  const text = typeof message === 'string' ? message : '';
  if (status === 429 || code === 'over_request_rate_limit') {
    return 'Too many sign-in attempts. Please wait a few minutes and try again.';
  }
  if (code === 'email_not_confirmed') {
    return 'Please confirm your email before signing in. Check your inbox for the confirmation link.';
  }
  if (code === 'invalid_credentials' || text === 'Invalid login credentials') {
    return "Check your email and password. If you're new to Lumeric, create an account to get started.";
  }
  if (
    isAuthRetryableFetchError(error) ||
    name === 'AbortError' ||
    name === 'TimeoutError' ||
    /failed to fetch|network request failed|load failed/i.test(text)
  ) {
    return "We couldn't connect to Lumeric. Check your connection and try again.";
  }
  return "We couldn't sign you in. Please try again. If you're new to Lumeric, create an account to get started.";
}
