// The onboarding status the app guard needs: read from `user_onboarding`, remembered per user in
// local storage so a native app without network can still open the app.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { backendClient } from '../backend/backendClient';
import { isNetworkFailure, type CallResult } from '../backend/errorTests';
import { currentPlatform } from '../platform/platform';
import { localStore, readJson, type KeyValueStore } from '../storage/browserStorage';

export type OnboardingRead =
  | { kind: 'read'; complete: boolean }
  | { kind: 'unreachable' }
  | { kind: 'failed'; error: unknown };

export function classifyOnboardingRead(
  result: CallResult & { data: { onboarding_complete?: unknown } | null },
): OnboardingRead {
  if (result.error !== null) {
    return isNetworkFailure(result)
      ? { kind: 'unreachable' }
      : { kind: 'failed', error: result.error };
  }
  return { kind: 'read', complete: result.data?.onboarding_complete === true };
}

export type GuardStatus = { complete: boolean } | { connectionError: true };

/** What the guard applies after a read, given the status cached for this user (or null). */
export function resolveGuardStatus(read: OnboardingRead, cached: boolean | null): GuardStatus {
  switch (read.kind) {
    case 'read':
      return { complete: read.complete };
    case 'unreachable':
      return cached === null ? { connectionError: true } : { complete: cached };
    case 'failed':
      return { complete: cached ?? false };
  }
}

const cacheKeyPrefix = 'lumeric_access_status_';

export function readCachedStatus(store: KeyValueStore, userId: string): boolean | null {
  const record = readJson(store, cacheKeyPrefix + userId);
  if (typeof record !== 'object' || record === null) return null;
  const complete = (record as { onboardingComplete?: unknown }).onboardingComplete;
  return typeof complete === 'boolean' ? complete : null;
}

export function writeCachedStatus(store: KeyValueStore, userId: string, complete: boolean): void {
  store.set(cacheKeyPrefix + userId, JSON.stringify({ onboardingComplete: complete }));
}

export const onboardingStatusKey = (userId: string) => ['onboarding-status', userId] as const;

async function fetchGuardStatus(userId: string): Promise<GuardStatus> {
  let read: OnboardingRead;
  try {
    const result = await backendClient()
      .from('user_onboarding')
      .select('onboarding_complete')
      .eq('user_id', userId)
      .limit(1)
      .maybeSingle();
    read = classifyOnboardingRead(result);
  } catch (error) {
    read = { kind: 'failed', error };
  }
  if (read.kind === 'read') writeCachedStatus(localStore, userId, read.complete);
  if (read.kind === 'failed') console.error('Error checking user status:', read.error);
  return resolveGuardStatus(read, readCachedStatus(localStore, userId));
}

export function useOnboardingStatus(userId: string | null) {
  const nativeApp = currentPlatform().isNativeApp;
  const cached = userId === null || !nativeApp ? null : readCachedStatus(localStore, userId);
  return useQuery({
    queryKey: onboardingStatusKey(userId ?? ''),
    queryFn: () => fetchGuardStatus(userId ?? ''),
    enabled: userId !== null,
    retry: false,
    // Inside a native app the cached status opens the app at once; the read refreshes it.
    placeholderData: cached === null ? undefined : { complete: cached },
  });
}

/** Records a completed onboarding so the guard lets the user into the app at once. */
export function useMarkOnboardingComplete(): (userId: string) => void {
  const queryClient = useQueryClient();
  return useCallback(
    (userId: string) => {
      writeCachedStatus(localStore, userId, true);
      queryClient.setQueryData<GuardStatus>(onboardingStatusKey(userId), { complete: true });
    },
    [queryClient],
  );
}
