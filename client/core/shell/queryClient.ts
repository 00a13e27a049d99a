// The shared query cache of server data and its defaults.

import { QueryClient } from '@tanstack/react-query';
import { isNetworkErrorMessage } from '../backend/errorTests';

/**
 * One more try for a read that failed, except one that never reached the server: the backend
 * client has already retried those for seconds, and the screen should say so now.
 */
function retryRead(failureCount: number, error: Error): boolean {
  return failureCount < 1 && !isNetworkErrorMessage(error.message);
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: 30_000,
        gcTime: 300_000,
        refetchOnWindowFocus: false,
        retry: retryRead,
      },
      // A write answers now, done or failed in words the screen shows; offline it is not held
      // back to run unseen later, when the author may already have asked again.
      mutations: { retry: 1, networkMode: 'always' },
    },
  });
}
