// Signing out: ends the user's sessions on every device, deletes the stored session and drops
// the user's cached data so the next user starts clean.

import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { useNavigate } from 'react-router-dom';
import { backendClient } from '../backend/backendClient';
import { userScopedQueryNames } from './userScopedQueries';

export async function signOut(): Promise<void> {
  await backendClient().auth.signOut({ scope: 'global' });
}

/** Signs out, clears the user's cached queries and goes to /login. */
export function useSignOutAndLeave(): () => Promise<void> {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  return useCallback(async () => {
    await signOut();
    userScopedQueryNames.forEach((name) => queryClient.removeQueries({ queryKey: [name] }));
    navigate('/login');
  }, [queryClient, navigate]);
}
