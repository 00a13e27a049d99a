import { describe, expect, it } from 'vitest';
import { documentAttributesFor, startingLanguage } from './languages';

describe('startingLanguage', () => {
  it.each([
    { name: 'the stored choice wins', stored: 'de', browser: 'fr-FR', expected: 'de' },
    { name: 'the browser language by prefix', stored: null, browser: 'pt-BR', expected: 'pt' },
    {
      name: 'an unknown stored value falls to the browser',
      stored: 'xx',
      browser: 'it',
      expected: 'it',
    },
    { name: 'English without anything usable', stored: null, browser: 'ja-JP', expected: 'en' },
  ])('$name', ({ stored, browser, expected }) => {
    expect(startingLanguage(stored, browser)).toBe(expected);
  });
});

describe('documentAttributesFor', () => {
  it.each([
    ['ar', { lang: 'ar', dir: 'rtl' }],
    ['ar-EG', { lang: 'ar', dir: 'rtl' }],
    ['ro', { lang: 'ro', dir: 'ltr' }],
    ['zz', { lang: 'en', dir: 'ltr' }],
  ])('gives %s the attributes %o', (tag, expected) => {
    expect(documentAttributesFor(tag)).toEqual(expected);
  });
});
