// The client's start-up: loads the settings, then starts the shared services in the order the
// shell fixes and renders the provider tree. The page's main module (app/main.tsx) calls it
// with the plug-ins it assembles the client from.

import '@fontsource-variable/inter';
import '../styles.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { initAnalytics } from '../analytics/analytics';
import { startBackendClient } from '../backend/backendClient';
import { loadRuntimeConfig, setRuntimeConfig } from '../config/runtimeConfig';
import { startLanguages } from '../i18n/i18n';
import { initCrashReporter } from '../logging/crashReporter';
import { currentPlatform } from '../platform/platform';
import { isPublicSiteHost } from '../routing/hostRedirects';
import { App } from './App';
import { installDesktopPlugin, type DesktopPlugin } from './desktopPlugin';
import { installModuleReload } from './moduleReload';
import { createQueryClient } from './queryClient';
import { makeDomTolerantOfMovedNodes } from './tolerantDomPatch';
import { sessionStore } from '../storage/browserStorage';

async function fetchServerConfig(): Promise<unknown> {
  const response = await fetch(new URL('/config.json', window.location.origin), {
    cache: 'no-store',
  });
  return response.ok ? ((await response.json()) as unknown) : null;
}

async function start(plugins: ClientPlugins): Promise<void> {
  installDesktopPlugin(plugins.desktop);
  const config = await loadRuntimeConfig({
    buildDefaults: {
      projectUrl: import.meta.env.VITE_PROJECT_URL as string | undefined,
      publishableKey: import.meta.env.VITE_PUBLISHABLE_KEY as string | undefined,
    },
    fetchServerConfig,
    origin: window.location.origin,
  });
  setRuntimeConfig(config);

  initCrashReporter(config.crashReporterUrl);
  window.lumericMobile?.notifyAppReady?.();
  installModuleReload({
    target: window,
    store: sessionStore,
    reload: () => window.location.reload(),
    now: Date.now,
  });
  makeDomTolerantOfMovedNodes();

  initAnalytics(config.analyticsUrl);
  startBackendClient(config, currentPlatform().isNativeApp);
  await startLanguages();

  const root = document.getElementById('root');
  if (root === null) throw new Error('The page has no #root element');
  createRoot(root).render(
    <StrictMode>
      <App
        queryClient={createQueryClient()}
        publicSiteMode={isPublicSiteHost(window.location.hostname)}
      />
    </StrictMode>,
  );
}

export interface ClientPlugins {
  desktop: DesktopPlugin | null;
}

export function startClient(plugins: ClientPlugins): void {
  start(plugins).catch((error: unknown) => {
    // Without settings or a backend client no screen can work; say so instead of a blank window.
    console.error('Error starting Lumeric:', error);
    const message = document.createElement('p');
    message.textContent = `Lumeric could not start: ${error instanceof Error ? error.message : String(error)}`;
    document.getElementById('root')?.replaceChildren(message);
  });
}
