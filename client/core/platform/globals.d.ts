// Objects that the surrounding program places in the page before the client's scripts run.

/** The desktop host's command bridge (one object, published under two names). */
interface DesktopBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

/** The mobile wrapper's platform report. */
interface MobileWrapper {
  isNativePlatform(): boolean;
  getPlatform(): string;
  notifyAppReady?(): void;
  hideSplashScreen?(): void;
  onBackButton?(handler: (state: { canGoBack: boolean }) => void): void;
  exitApp?(): void;
}

interface Window {
  lumeric?: DesktopBridge;
  __LUMERIC_INTERNALS__?: DesktopBridge;
  lumericMobile?: MobileWrapper;
}
