// The user of the stored session record, read straight from local storage. Inside the native
// apps it keeps an offline start signed in; it is never validated against the service.

import type { User } from '@supabase/supabase-js';
import { readJson, type KeyValueStore } from '../storage/browserStorage';

/** The backend client's storage key: "sb-" + the first label of the project host + "-auth-token". */
export function sessionStorageKey(projectUrl: string): string {
  const reference = new URL(projectUrl).hostname.split('.')[0] ?? '';
  return `sb-${reference}-auth-token`;
}

export function readCachedUser(store: KeyValueStore, key: string): User | null {
  const record = readJson(store, key);
  if (typeof record !== 'object' || record === null) return null;
  const { refresh_token: refreshToken, user } = record as {
    refresh_token?: unknown;
    user?: unknown;
  };
  if (typeof refreshToken !== 'string' || refreshToken === '') return null;
  if (typeof user !== 'object' || user === null) return null;
  const id = (user as { id?: unknown }).id;
  return typeof id === 'string' && id !== '' ? (user as User) : null;
}
