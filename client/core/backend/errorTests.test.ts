import { describe, expect, it } from 'vitest';
import {
  isExpiredSessionMessage,
  isNetworkErrorMessage,
  isNetworkFailure,
  isTransientError,
} from './errorTests';

describe('isNetworkErrorMessage', () => {
  it.each([
    ['TypeError: Failed to fetch', true],
    ['Load failed', true],
    ['NetworkError when attempting to fetch resource.', true],
    ['TimeoutError: Request timed out after 15000ms', true],
    ['AbortError: The operation was aborted.', true],
    ['The Internet connection appears to be offline.', true],
    ['duplicate key value violates unique constraint', false],
    ['', false],
  ])('reads %j as a network error: %s', (message, expected) => {
    expect(isNetworkErrorMessage(message)).toBe(expected);
  });
});

describe('isExpiredSessionMessage', () => {
  it.each([
    ['JWT expired', true],
    ['{"code":"PGRST303"}', true],
    ['invalid JWT', false],
  ])('reads %j as an expired session: %s', (message, expected) => {
    expect(isExpiredSessionMessage(message)).toBe(expected);
  });
});

describe('isNetworkFailure', () => {
  it.each([
    { name: 'a success', result: { error: null, status: 0 }, expected: false },
    { name: 'status 0', result: { error: { message: 'anything' }, status: 0 }, expected: true },
    {
      name: 'a network message',
      result: { error: { message: 'Failed to fetch' }, status: 500 },
      expected: true,
    },
    {
      name: 'a server error',
      result: { error: { message: 'permission denied' }, status: 403 },
      expected: false,
    },
  ])('classifies $name', ({ result, expected }) => {
    expect(isNetworkFailure(result)).toBe(expected);
  });
});

describe('isTransientError', () => {
  class JwtExpiredError extends Error {
    override name = 'JWT expired';
  }
  it.each([
    { name: 'null', value: null, expected: false },
    { name: 'an empty text', value: '', expected: false },
    { name: 'a network text', value: 'failed to fetch', expected: true },
    {
      name: 'an error with a network message',
      value: new TypeError('Failed to fetch'),
      expected: true,
    },
    {
      name: 'an error named after an expired session',
      value: new JwtExpiredError('x'),
      expected: true,
    },
    { name: 'an ordinary error', value: new Error('Book not found'), expected: false },
    {
      name: 'an object with code PGRST303',
      value: { message: 'x', code: 'PGRST303' },
      expected: true,
    },
    {
      name: 'an object with an expired-session message',
      value: { message: 'JWT expired' },
      expected: true,
    },
    {
      name: 'an object with another code',
      value: { message: 'x', code: '23505' },
      expected: false,
    },
    { name: 'a number', value: 42, expected: false },
  ])('classifies $name', ({ value, expected }) => {
    expect(isTransientError(value)).toBe(expected);
  });
});
