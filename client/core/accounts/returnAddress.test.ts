import { describe, expect, it } from 'vitest';
import { returnAddress } from './accountService';

describe('returnAddress', () => {
  const page = (origin: string) => {
    const url = new URL(origin);
    return { protocol: url.protocol, hostname: url.hostname, origin };
  };
  it.each([
    [
      'a web page without a public address',
      'https://write.example',
      null,
      'https://write.example/x',
    ],
    [
      'a web page with one',
      'https://write.example',
      'https://lumeric.example',
      'https://lumeric.example/x',
    ],
    [
      'a page on loopback',
      'http://127.0.0.1:5173',
      'https://lumeric.example',
      'http://127.0.0.1:5173/x',
    ],
    [
      'the desktop origin with a public address',
      'app://localhost',
      'https://lumeric.example',
      'https://lumeric.example/x',
    ],
    ["the desktop origin without: the service's own", 'app://localhost', null, undefined],
  ])('%s', (_, origin, publicAppUrl, expected) => {
    expect(returnAddress(page(origin), publicAppUrl, '/x')).toBe(expected);
  });
});
