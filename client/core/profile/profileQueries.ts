// The profile query (keyed by the user, so one user never sees another's cached profile) and
// the update operation that reports its own outcome by toast.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { backendClient } from '../backend/backendClient';
import { logger } from '../logging/logger';
import { failureSentence } from '../errors/failureSentence';
import { toastFailure } from '../notify/failureToast';
import { toast } from '../notify/toast';
import { useAuth } from '../session/AuthProvider';
import { backendProfileStore } from './backendProfileStore';
import { profileFromRow, type Profile } from './profile';
import { updateProfile, type ProfileUpdate } from './profileUpdate';

export const profileQueryKey = (userId: string) => ['profile', userId] as const;

export async function fetchProfile(): Promise<Profile | null> {
  const client = backendClient();
  const { data: session } = await client.auth.getSession();
  const user = session.session?.user;
  if (!user) throw new Error('Not authenticated');
  const { data, error } = await client.from('profiles').select('*').eq('id', user.id).maybeSingle();
  if (error) throw error;
  return data === null ? null : profileFromRow(data as Record<string, unknown>);
}

export function useProfile() {
  const { user } = useAuth();
  const query = useQuery({
    queryKey: profileQueryKey(user?.id ?? ''),
    queryFn: fetchProfile,
    enabled: user !== null,
  });
  return {
    profile: query.data ?? null,
    loading: query.isPending && user !== null,
    error: query.error === null ? null : failureSentence(query.error, 'Failed to fetch profile'),
    refetch: query.refetch,
  };
}

export function useUpdateProfile() {
  const queryClient = useQueryClient();
  const mutation = useMutation({
    // A failed write is reported to the user at once; repeating it would toast twice.
    retry: false,
    mutationFn: (update: ProfileUpdate) =>
      updateProfile(update, {
        store: backendProfileStore,
        now: Date.now,
        onAvatarFailure: (message, error) => {
          logger.error('Avatar upload error', error);
          toastFailure('Avatar Upload Error', error, message || 'Failed to upload avatar');
        },
      }),
    onSuccess: () => {
      void queryClient.invalidateQueries({ queryKey: ['profile'] });
      toast({
        title: 'Profile updated',
        description: 'Your profile has been updated successfully.',
      });
    },
    onError: (error) => {
      toastFailure('Your profile was not updated', error);
    },
  });
  const { mutateAsync } = mutation;
  const update = useCallback((changes: ProfileUpdate) => mutateAsync(changes), [mutateAsync]);
  return { updateProfile: update, updating: mutation.isPending, error: mutation.error };
}
