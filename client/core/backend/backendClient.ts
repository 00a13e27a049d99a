// The one backend client of the page, with the two fetch wrappers every request passes
// (expired-session retry outside, time limit inside). Screens never use it directly: they go
// through their feature's services and query hooks.

import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import type { Database } from './database.types';
import type { RuntimeConfig } from '../config/runtimeConfig';
import { createExpiredSessionFetch } from './expiredSessionFetch';
import { createTimeLimitFetch } from './timeLimitFetch';

export type BackendClient = SupabaseClient<Database>;

export function createBackendClient(config: RuntimeConfig, isNativeApp: boolean): BackendClient {
  // The refresh needs the client and the client needs the wrapper: the wrapper reads it late.
  let client: BackendClient | null = null;
  const timeLimited = createTimeLimitFetch({
    fetch: (input, init) => fetch(input, init),
    isNativeApp,
  });
  const wrapped = createExpiredSessionFetch({
    fetch: timeLimited,
    refreshSession: async () => {
      if (client === null) return null;
      const { data, error } = await client.auth.refreshSession();
      return error === null ? (data.session?.access_token ?? null) : null;
    },
    now: Date.now,
  });
  client = createClient<Database>(config.projectUrl, config.publishableKey, {
    global: { fetch: wrapped },
  });
  return client;
}

let shared: BackendClient | null = null;

export function startBackendClient(config: RuntimeConfig, isNativeApp: boolean): BackendClient {
  shared = createBackendClient(config, isNativeApp);
  return shared;
}

export function backendClient(): BackendClient {
  if (shared === null) throw new Error('The backend client is used before start-up created it');
  return shared;
}
