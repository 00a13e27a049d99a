import { describe, expect, it } from 'vitest';
import { failureSentence } from './failureSentence';

describe('failureSentence', () => {
  it.each([
    {
      case: 'a fetch that never reached the server',
      error: { message: 'TypeError: Failed to fetch', code: '' },
      online: true,
      said: 'The server cannot be reached. Check your connection.',
    },
    {
      case: 'any failure while the browser is offline',
      error: new TypeError('Failed to fetch'),
      online: false,
      said: "You're offline. Try again once you're connected.",
    },
    {
      case: 'a request that ran out of time',
      error: new DOMException('Request timed out after 15000ms', 'TimeoutError'),
      online: true,
      said: 'The server cannot be reached. Check your connection.',
    },
    {
      case: 'an ended session',
      error: { message: 'JWT expired', code: 'PGRST303' },
      online: true,
      said: 'Your session has ended. Sign in again to continue.',
    },
    {
      case: 'a refused write',
      error: { message: 'new row violates row-level security policy', code: '42501' },
      online: true,
      said: 'You do not have permission to do this.',
    },
    {
      case: "the service's own words",
      error: new Error('Book not found'),
      online: true,
      said: 'Book not found',
    },
    {
      case: 'a failure without words',
      error: new Error(''),
      online: true,
      said: 'The server could not do this. Try again in a moment.',
    },
  ])('says $case in plain words', ({ error, online, said }) => {
    const sentence = failureSentence(error, undefined, online);
    expect(sentence).toBe(said);
    expect(sentence).not.toMatch(/TypeError|Failed to fetch/);
  });
});
