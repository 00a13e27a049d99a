// The role queries: whether a user holds the "admin" role, read from `user_roles`.

import { useQuery } from '@tanstack/react-query';
import { backendClient } from '../backend/backendClient';
import { useAuth } from '../session/AuthProvider';

export async function hasRole(userId: string, role: 'admin' | 'moderator'): Promise<boolean> {
  const { data, error } = await backendClient()
    .from('user_roles')
    .select('role')
    .eq('user_id', userId)
    .eq('role', role)
    .limit(1)
    .maybeSingle();
  if (error) throw error;
  return data !== null;
}

/** Query `is-admin`: enabled once the session is known and a user exists; errors reach the query. */
export function useIsAdmin() {
  const { user, loading } = useAuth();
  return useQuery({
    queryKey: ['is-admin', user?.id ?? ''],
    queryFn: () => hasRole(user?.id ?? '', 'admin'),
    enabled: !loading && user !== null,
    staleTime: 30_000,
  });
}

/** Query `admin-status`: false without a user; used by headers and menus. */
export function useAdminStatus(): boolean {
  const { user } = useAuth();
  const { data } = useQuery({
    queryKey: ['admin-status', user?.id ?? ''],
    queryFn: () => (user === null ? false : hasRole(user.id, 'admin')),
  });
  return data === true;
}
