import { describe, expect, it } from 'vitest';
import { outcomeOf } from './downloadOutcome';

describe('outcomeOf', () => {
  it.each([
    [{ status: 'saved' }, { status: 'saved' }],
    [{ status: 'cancelled' }, { status: 'cancelled' }],
    [
      { status: 'failed', message: 'Disk full' },
      { status: 'failed', message: 'Disk full' },
    ],
    [{ status: 'failed' }, { status: 'failed', message: 'The file could not be saved' }],
    [null, { status: 'failed', message: 'The file could not be saved' }],
  ])('reads %j', (payload, outcome) => {
    expect(outcomeOf(payload)).toEqual(outcome);
  });
});
