import { AuthApiError, AuthRetryableFetchError } from '@supabase/supabase-js';
import { describe, expect, it } from 'vitest';
import { signInFailureMessage } from './signInFailure';

const tooMany = 'Too many sign-in attempts. Please wait a few minutes and try again.';
const confirm =
  'Please confirm your email before signing in. Check your inbox for the confirmation link.';
const credentials =
  "Check your email and password. If you're new to Lumeric, create an account to get started.";
const connection = "We couldn't connect to Lumeric. Check your connection and try again.";
const other =
  "We couldn't sign you in. Please try again. If you're new to Lumeric, create an account to get started.";

describe('signInFailureMessage', () => {
  it.each([
    {
      name: 'a rate limit by status',
      error: new AuthApiError('Request rate limit reached', 429, undefined),
      expected: tooMany,
    },
    {
      name: 'a rate limit by code',
      error: new AuthApiError('slow down', 400, 'over_request_rate_limit'),
      expected: tooMany,
    },
    {
      name: 'an unconfirmed e-mail',
      error: new AuthApiError('Email not confirmed', 400, 'email_not_confirmed'),
      expected: confirm,
    },
    {
      name: 'wrong credentials by code',
      error: new AuthApiError('nope', 400, 'invalid_credentials'),
      expected: credentials,
    },
    {
      name: 'wrong credentials by message',
      error: new AuthApiError('Invalid login credentials', 400, undefined),
      expected: credentials,
    },
    {
      name: 'a request that could not be sent',
      error: new AuthRetryableFetchError('{}', 0),
      expected: connection,
    },
    {
      name: 'a timeout',
      error: new DOMException('Request timed out after 10000ms', 'TimeoutError'),
      expected: connection,
    },
    {
      name: 'a network message in capitals',
      error: new TypeError('FAILED TO FETCH'),
      expected: connection,
    },
    {
      name: 'anything else',
      error: new AuthApiError('Database error', 400, 'unexpected_failure'),
      expected: other,
    },
  ])('explains $name', ({ error, expected }) => {
    expect(signInFailureMessage(error)).toBe(expected);
  });
});
