// A desktop host for tests: an implementation of the bridge whose update checks and installs
// wait until the test settles them, and whose events the test emits.

import type { DesktopBridge, DownloadProgress, UpdateDescription } from '../bridge/desktopBridge';

export interface Pending<T> {
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

/** The element at `index`, failing the test when there is none. */
export function nth<T>(list: readonly T[], index: number): T {
  const item = list.at(index);
  if (item === undefined) throw new Error(`nothing at ${index} of ${list.length}`);
  return item;
}

function pending<T>(into: Pending<T>[]): Promise<T> {
  return new Promise<T>((resolve, reject) => into.push({ resolve, reject }));
}

export function makeUpdate(overrides: Partial<UpdateDescription> = {}): UpdateDescription {
  return {
    rid: 1,
    currentVersion: '1.88.2',
    version: '1.90.0',
    date: null,
    body: null,
    ...overrides,
  };
}

export class FakeBridge implements DesktopBridge {
  /** The running version, or the reason the host does not answer it. */
  version: string | Error = '1.88.2';
  readonly checks: Pending<UpdateDescription | null>[] = [];
  readonly installs: { rid: number; answer: Pending<void> }[] = [];
  readonly opened: string[] = [];
  restarts = 0;
  /** Events whose listen call fails. */
  readonly refusedEvents = new Set<string>();
  private readonly handlers = new Map<string, Set<(payload: unknown) => void>>();

  appVersion(): Promise<string> {
    return this.version instanceof Error
      ? Promise.reject(this.version)
      : Promise.resolve(this.version);
  }

  checkForUpdate(): Promise<UpdateDescription | null> {
    return pending(this.checks);
  }

  downloadAndInstall(rid: number, onProgress: (progress: DownloadProgress) => void) {
    onProgress({ event: 'Started', data: { contentLength: null } });
    return new Promise<void>((resolve, reject) =>
      this.installs.push({ rid, answer: { resolve, reject } }),
    );
  }

  async restart(): Promise<void> {
    this.restarts += 1;
  }

  exits = 0;

  async exit(): Promise<void> {
    this.exits += 1;
  }

  async openExternal(address: string): Promise<void> {
    this.opened.push(address);
  }

  spellingLanguages: string[] = [];

  async setSpellingLanguages(languages: string[]): Promise<void> {
    this.spellingLanguages = languages;
  }

  /** Recovery tokens by address, as the program's own backend would hand them out. */
  recoveryTokens = new Map<string, string>();

  async recoveryTokenHere(email: string): Promise<string | null> {
    return this.recoveryTokens.get(email) ?? null;
  }

  async listen(event: string, handler: (payload: unknown) => void) {
    if (this.refusedEvents.has(event)) throw `event ${event} is not allowed`;
    const set = this.handlers.get(event) ?? new Set();
    set.add(handler);
    this.handlers.set(event, set);
    return () => void set.delete(handler);
  }

  emit(event: string, payload: unknown = null): void {
    this.handlers.get(event)?.forEach((handler) => handler(payload));
  }

  listening(event: string): number {
    return this.handlers.get(event)?.size ?? 0;
  }
}
