import { describe, expect, it } from 'vitest';
import { passwordStrength } from './passwordStrength';

describe('passwordStrength', () => {
  it.each([
    { name: 'four characters of every kind', password: 'aB1!', expected: 'Weak' },
    { name: 'seven characters of every kind', password: 'aB1!aB1', expected: 'Weak' },
    { name: 'eight lower-case letters and digits', password: 'abcdefg1', expected: 'Medium' },
    { name: 'eight upper-case letters and digits', password: 'ABCDEFG1', expected: 'Medium' },
    {
      name: 'eight letters and digits with both cases and a symbol',
      password: 'Abcdef1!',
      expected: 'Strong',
    },
    { name: 'eight letters without a digit', password: 'Abcdefg!', expected: 'Weak' },
    { name: 'eight digits without a letter', password: '12345678', expected: 'Weak' },
  ])('rates $name as $expected', ({ password, expected }) => {
    expect(passwordStrength(password)).toBe(expected);
  });
});
