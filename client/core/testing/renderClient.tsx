// Renders the whole client at a path against a fake backend, as start-up would.

import { render } from '@testing-library/react';
import { vi } from 'vitest';
import { startBackendClient } from '../backend/backendClient';
import { resolveConfig, setRuntimeConfig } from '../config/runtimeConfig';
import { startLanguages } from '../i18n/i18n';
import { currentPlatform } from '../platform/platform';
import { App } from '../shell/App';
import { installDesktopPlugin, type DesktopPlugin } from '../shell/desktopPlugin';
import { createQueryClient } from '../shell/queryClient';
import { fakeProjectUrl, type FakeBackend } from './fakeBackend';

let languagesStarted: Promise<void> | null = null;

/** Points the settings and the backend client at the fake backend. */
export function startFakeBackend(
  backend: FakeBackend,
  settings: Record<string, string> = {},
): void {
  vi.stubGlobal('fetch', backend.fetch);
  const config = resolveConfig(
    [{ projectUrl: fakeProjectUrl, publishableKey: 'pk-test', ...settings }],
    window.location.origin,
  );
  setRuntimeConfig(config);
  startBackendClient(config, currentPlatform().isNativeApp);
}

export async function renderClient(
  path: string,
  backend: FakeBackend,
  options: {
    publicSiteMode?: boolean;
    settings?: Record<string, string>;
    /** The desktop set-up, for tests of the client assembled with it. */
    desktop?: DesktopPlugin;
  } = {},
) {
  installDesktopPlugin(options.desktop ?? null);
  startFakeBackend(backend, options.settings);
  languagesStarted ??= startLanguages();
  await languagesStarted;
  window.history.pushState({}, '', path);
  return render(
    <App queryClient={createQueryClient()} publicSiteMode={options.publicSiteMode ?? false} />,
  );
}
