import { describe, expect, it } from 'vitest';
import { hostRedirectFor, isPublicSiteHost } from './hostRedirects';

const settings = {
  earlyAccessHost: 'early.example.test',
  marketingSiteUrl: 'https://example.test',
};

describe('hostRedirectFor', () => {
  it.each([
    {
      name: 'the early-access host leaves for the marketing sign-up',
      host: 'early.example.test',
      path: '/app',
      expected: { kind: 'leave', address: 'https://example.test/signup' },
    },
    {
      name: 'an app host at / goes to /app',
      host: 'app.example.test',
      path: '/',
      expected: { kind: 'navigate', path: '/app' },
    },
    {
      name: 'an app host elsewhere stays',
      host: 'app.example.test',
      path: '/login',
      expected: null,
    },
    { name: 'any other host stays', host: '127.0.0.1', path: '/', expected: null },
  ])('$name', ({ host, path, expected }) => {
    expect(hostRedirectFor(host, path, settings)).toEqual(expected);
  });

  it('does nothing for the early-access host when no marketing site is configured', () => {
    expect(
      hostRedirectFor('early.example.test', '/', { ...settings, marketingSiteUrl: null }),
    ).toBeNull();
  });
});

describe('isPublicSiteHost', () => {
  it('recognises hosts beginning with "sites."', () => {
    expect(isPublicSiteHost('sites.example.test')).toBe(true);
    expect(isPublicSiteHost('mysites.example.test')).toBe(false);
  });
});
