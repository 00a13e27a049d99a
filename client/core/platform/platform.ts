// Which program the client runs in: the desktop host, the mobile wrapper or a plain browser.
// Owns the detection rules and the platform code reported to the backend; not the host bridge calls.

import { desktopPlugin } from '../shell/desktopPlugin';

export type PlatformKind = 'desktop' | 'mobile' | 'web';

export type PlatformCode =
  'desktop_windows' | 'desktop_linux' | 'desktop_macos' | 'android' | 'ios' | 'web';

export interface Platform {
  kind: PlatformKind;
  /** Used in diagnostics: "Desktop (Linux)", "Mobile (ANDROID)", "Web". */
  label: string;
  code: PlatformCode;
  /** The desktop host or the mobile wrapper. */
  isNativeApp: boolean;
}

/** What the detection looks at, gathered from the page so the rules can be tested alone. */
export interface PlatformProbe {
  hasDesktopBridge: boolean;
  /** The wrapper's platform name when it reports a native platform, else null. */
  mobilePlatform: string | null;
  userAgent: string;
}

export type OperatingSystem = 'macOS' | 'Windows' | 'Linux' | 'Unknown';

export function operatingSystemOf(userAgent: string): OperatingSystem {
  const agent = userAgent.toLowerCase();
  if (agent.includes('mac')) return 'macOS';
  if (agent.includes('win')) return 'Windows';
  if (agent.includes('linux')) return 'Linux';
  return 'Unknown';
}

export function detectPlatform(probe: PlatformProbe): Platform {
  if (probe.hasDesktopBridge) {
    const os = operatingSystemOf(probe.userAgent);
    const code: PlatformCode =
      os === 'Windows' ? 'desktop_windows' : os === 'Linux' ? 'desktop_linux' : 'desktop_macos';
    return { kind: 'desktop', label: `Desktop (${os})`, code, isNativeApp: true };
  }
  if (probe.mobilePlatform !== null) {
    return {
      kind: 'mobile',
      label: `Mobile (${probe.mobilePlatform.toUpperCase()})`,
      code: probe.mobilePlatform === 'android' ? 'android' : 'ios',
      isNativeApp: true,
    };
  }
  return { kind: 'web', label: 'Web', code: 'web', isNativeApp: false };
}

export function probeWindow(win: Window): PlatformProbe {
  const wrapper = win.lumericMobile;
  let mobilePlatform: string | null = null;
  try {
    if (wrapper?.isNativePlatform()) mobilePlatform = wrapper.getPlatform();
  } catch {
    mobilePlatform = null;
  }
  return {
    hasDesktopBridge: desktopPlugin()?.hasDesktopHost(win) ?? false,
    mobilePlatform,
    userAgent: win.navigator.userAgent,
  };
}

let detected: Platform | null = null;

/** The platform of this page; the bridge is in place before any script runs, so it never changes. */
export function currentPlatform(): Platform {
  detected ??= detectPlatform(probeWindow(window));
  return detected;
}
