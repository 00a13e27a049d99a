// The session context around the routes: `useAuth` gives the signed-in user (or null) and
// whether the first answer about the session is still outstanding.

import { isAuthRetryableFetchError, type SupabaseClient, type User } from '@supabase/supabase-js';
import { useQueryClient } from '@tanstack/react-query';
import { createContext, useContext, useEffect, useState, type ReactNode } from 'react';
import { analytics } from '../analytics/analytics';
import { backendClient } from '../backend/backendClient';
import { isNetworkErrorMessage } from '../backend/errorTests';
import { runtimeConfig } from '../config/runtimeConfig';
import { currentPlatform } from '../platform/platform';
import { localStore } from '../storage/browserStorage';
import { readCachedUser, sessionStorageKey } from './cachedUser';
import { userScopedQueryNames } from './userScopedQueries';
import {
  createIdentityFollower,
  startSessionTracking,
  type SessionSource,
} from './sessionTracking';

export interface AuthState {
  user: User | null;
  loading: boolean;
  /** True once the session context reported a password-recovery sign-in. */
  passwordRecovery: boolean;
}

const AuthContext = createContext<AuthState | null>(null);

function sessionSourceOf(client: SupabaseClient): SessionSource {
  return {
    async getSession() {
      const { data, error } = await client.auth.getSession();
      return { user: data.session?.user ?? null, error };
    },
    onChange(listener) {
      const { data } = client.auth.onAuthStateChange((event, session) =>
        listener(event, session?.user ?? null),
      );
      return () => data.subscription.unsubscribe();
    },
  };
}

function isUnreachable(error: unknown): boolean {
  return (
    isAuthRetryableFetchError(error) ||
    (error instanceof Error && isNetworkErrorMessage(`${error.name}: ${error.message}`))
  );
}

export function AuthProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<AuthState>({
    user: null,
    loading: true,
    passwordRecovery: false,
  });
  const queryClient = useQueryClient();

  useEffect(() => {
    const followIdentity = createIdentityFollower(analytics());
    let appliedUserId: string | null = null;
    return startSessionTracking({
      source: sessionSourceOf(backendClient()),
      isNativeApp: currentPlatform().isNativeApp,
      cachedUser: readCachedUser(localStore, sessionStorageKey(runtimeConfig().projectUrl)),
      isUnreachable,
      setTimer: (run, ms) => window.setTimeout(run, ms),
      clearTimer: (timer) => window.clearTimeout(timer as number),
      apply: (user, event) => {
        followIdentity(user);
        // Data of the previous user must never show for, or be saved by, the next one.
        if (appliedUserId !== null && appliedUserId !== user?.id) {
          userScopedQueryNames.forEach((name) => queryClient.removeQueries({ queryKey: [name] }));
        }
        appliedUserId = user?.id ?? null;
        setState((previous) => ({
          user,
          loading: false,
          passwordRecovery: previous.passwordRecovery || event === 'PASSWORD_RECOVERY',
        }));
      },
    });
  }, [queryClient]);

  return <AuthContext.Provider value={state}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthState {
  const value = useContext(AuthContext);
  if (value === null) throw new Error('useAuth is used outside AuthProvider');
  return value;
}
