// The provider tree, from the outside in, in the order the shell's start-up fixes.

import * as Tooltip from '@radix-ui/react-tooltip';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { Suspense } from 'react';
import { HelmetProvider } from 'react-helmet-async';
import { BrowserRouter } from 'react-router-dom';
import { RootErrorBoundary } from '../errors/RootErrorBoundary';
import { NotifierToaster } from '../notify/NotifierToaster';
import { ToastViewport } from '../notify/ToastViewport';
import { AppRoutes, PublicSiteRoutes } from '../routing/AppRoutes';
import { AuthProvider } from '../session/AuthProvider';
import { ThemeProvider } from '../theme/theme';
import { FullWindowMessage } from '../ui/FullWindowMessage';
import { SideServices } from './SideServices';

export interface AppProps {
  queryClient: QueryClient;
  publicSiteMode: boolean;
}

export function App({ queryClient, publicSiteMode }: AppProps) {
  return (
    <HelmetProvider>
      <QueryClientProvider client={queryClient}>
        <RootErrorBoundary>
          <ThemeProvider>
            <Tooltip.Provider>
              <ToastViewport />
              <NotifierToaster />
              <BrowserRouter>
                <AuthProvider>
                  <Suspense
                    fallback={
                      <FullWindowMessage>
                        <span
                          aria-hidden="true"
                          className="h-8 w-8 animate-spin rounded-full border-4 border-muted border-t-primary"
                        />
                        Loading Lumeric...
                      </FullWindowMessage>
                    }
                  >
                    {publicSiteMode ? <PublicSiteRoutes /> : <AppRoutes />}
                  </Suspense>
                  {!publicSiteMode && <SideServices />}
                </AuthProvider>
              </BrowserRouter>
            </Tooltip.Provider>
          </ThemeProvider>
        </RootErrorBoundary>
      </QueryClientProvider>
    </HelmetProvider>
  );
}
