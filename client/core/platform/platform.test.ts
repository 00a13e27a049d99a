import { describe, expect, it } from 'vitest';
import { detectPlatform, type PlatformProbe } from './platform';

const linuxAgent = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const windowsAgent = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)';
const macAgent = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)';

function makeProbe(overrides: Partial<PlatformProbe>): PlatformProbe {
  return { hasDesktopBridge: false, mobilePlatform: null, userAgent: linuxAgent, ...overrides };
}

describe('detectPlatform', () => {
  it.each([
    {
      name: 'desktop on Linux',
      probe: { hasDesktopBridge: true },
      label: 'Desktop (Linux)',
      code: 'desktop_linux',
    },
    {
      name: 'desktop on Windows',
      probe: { hasDesktopBridge: true, userAgent: windowsAgent },
      label: 'Desktop (Windows)',
      code: 'desktop_windows',
    },
    // "Darwin" contains "win" too; "mac" is tested first.
    {
      name: 'desktop on macOS',
      probe: { hasDesktopBridge: true, userAgent: `${macAgent} Darwin` },
      label: 'Desktop (macOS)',
      code: 'desktop_macos',
    },
    {
      name: 'desktop on an unknown system',
      probe: { hasDesktopBridge: true, userAgent: 'Nothing' },
      label: 'Desktop (Unknown)',
      code: 'desktop_macos',
    },
    {
      name: 'the bridge wins over the mobile wrapper',
      probe: { hasDesktopBridge: true, mobilePlatform: 'android' },
      label: 'Desktop (Linux)',
      code: 'desktop_linux',
    },
    {
      name: 'android wrapper',
      probe: { mobilePlatform: 'android' },
      label: 'Mobile (ANDROID)',
      code: 'android',
    },
    { name: 'ios wrapper', probe: { mobilePlatform: 'ios' }, label: 'Mobile (IOS)', code: 'ios' },
    { name: 'plain browser', probe: {}, label: 'Web', code: 'web' },
  ])('tells the platform apart for $name', ({ probe, label, code }) => {
    const platform = detectPlatform(makeProbe(probe));
    expect(platform.label).toBe(label);
    expect(platform.code).toBe(code);
    expect(platform.isNativeApp).toBe(code !== 'web');
  });
});
