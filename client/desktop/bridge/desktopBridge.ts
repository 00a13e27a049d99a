// The desktop host's bridge as the client uses it: typed commands and events over the object the
// host places in the page. The only module that reads that object; which commands the host grants
// is the host's business.

/** What the update check answers when a newer release exists. */
export interface UpdateDescription {
  /** The host's handle of the pending update, passed back to install it. */
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
}

export type DownloadProgress =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export type Unlisten = () => void;

export interface DesktopBridge {
  /** The running program's version. */
  appVersion(): Promise<string>;
  /** Null when the running version is the newest. */
  checkForUpdate(): Promise<UpdateDescription | null>;
  /** Resolves once the verified installer has started. */
  downloadAndInstall(rid: number, onProgress: (progress: DownloadProgress) => void): Promise<void>;
  restart(): Promise<void>;
  /** Ends the program. */
  exit(): Promise<void>;
  /** Opens an http(s) or mailto address in the system's own handler (the browser). */
  openExternal(address: string): Promise<void>;
  /**
   * With the program's own backend: a one-time recovery token for the account of `email`, or
   * null when no account on this computer has it. Rejects when the accounts are on a server.
   */
  recoveryTokenHere(email: string): Promise<string | null>;
  /** Spell checking follows these languages (tags such as "de" or "pt-BR"). */
  setSpellingLanguages(languages: string[]): Promise<void>;
  /** Resolves once attached, to the function that detaches the handler again. */
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
}

/** The object the host publishes under two global names. */
interface HostObject {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  transformCallback(callback: (message: unknown) => void, once?: boolean): number;
  unregisterCallback(handle: number): void;
}

function hostObjectOf(win: Window): HostObject | null {
  const found: unknown = win.lumeric ?? win.__LUMERIC_INTERNALS__;
  if (typeof found !== 'object' || found === null) return null;
  const candidate = found as Partial<HostObject>;
  return typeof candidate.invoke === 'function' &&
    typeof candidate.transformCallback === 'function' &&
    typeof candidate.unregisterCallback === 'function'
    ? (candidate as HostObject)
    : null;
}

/** True inside the desktop host: its bridge object is in the page under either name. */
export function hasDesktopHost(win: Window): boolean {
  return win.lumeric !== undefined || win.__LUMERIC_INTERNALS__ !== undefined;
}

function text(value: unknown): string | null {
  return typeof value === 'string' ? value : null;
}

function updateFrom(answer: unknown): UpdateDescription | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const fields = answer as Record<string, unknown>;
  if (typeof fields.rid !== 'number' || typeof fields.version !== 'string') {
    throw new Error('The update check answered an unknown shape');
  }
  return {
    rid: fields.rid,
    version: fields.version,
    currentVersion: text(fields.currentVersion) ?? '',
    date: text(fields.date),
    body: text(fields.body),
  };
}

export function createDesktopBridge(host: HostObject): DesktopBridge {
  return {
    async appVersion() {
      const version = await host.invoke('plugin:app|version');
      if (typeof version !== 'string') throw new Error('The host answered no version');
      return version;
    },
    async checkForUpdate() {
      return updateFrom(await host.invoke('plugin:updater|check'));
    },
    async downloadAndInstall(rid, onProgress) {
      const channel = host.transformCallback((message) => onProgress(message as DownloadProgress));
      try {
        await host.invoke('plugin:updater|download_and_install', { rid, onEvent: channel });
      } finally {
        host.unregisterCallback(channel);
      }
    },
    async restart() {
      await host.invoke('plugin:process|restart');
    },
    async exit() {
      await host.invoke('plugin:process|exit', { code: 0 });
    },
    async openExternal(address) {
      await host.invoke('plugin:shell|open', { path: address });
    },
    async setSpellingLanguages(languages) {
      await host.invoke('plugin:spelling|set_languages', { languages });
    },
    async recoveryTokenHere(email) {
      return text(await host.invoke('plugin:local-account|recovery_token', { email }));
    },
    async listen(event, handler) {
      const callback = host.transformCallback((message) =>
        handler((message as { payload?: unknown } | null)?.payload ?? null),
      );
      let eventId: unknown;
      try {
        eventId = await host.invoke('plugin:event|listen', {
          event,
          target: { kind: 'Any' },
          handler: callback,
        });
      } catch (error) {
        host.unregisterCallback(callback);
        throw error;
      }
      return () => {
        host.unregisterCallback(callback);
        void host.invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
      };
    },
  };
}

/** The page's bridge, or null outside the desktop host. */
export function desktopBridge(): DesktopBridge | null {
  const host = hostObjectOf(window);
  return host === null ? null : createDesktopBridge(host);
}
