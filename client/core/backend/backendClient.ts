// The one backend client of the page, with the fetch wrappers every request passes
// (expired-session retry outside, then the time limit, then the connection monitor's note of
// whether the service answered). Screens never use it directly: they go through their feature's
// services and query hooks.

import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import type { Database } from './database.types';
import type { RuntimeConfig } from '../config/runtimeConfig';
import { connection, createConnectionTrackingFetch } from '../net/connection';
import { createExpiredSessionFetch } from './expiredSessionFetch';
import { createTimeLimitFetch } from './timeLimitFetch';

export type BackendClient = SupabaseClient<Database>;

export function createBackendClient(config: RuntimeConfig, isNativeApp: boolean): BackendClient {
  // The refresh needs the client and the client needs the wrapper: the wrapper reads it late.
  let client: BackendClient | null = null;
  const timeLimited = createTimeLimitFetch({
    fetch: createConnectionTrackingFetch((input, init) => fetch(input, init), connection),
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
