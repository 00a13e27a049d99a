// Wraps every /admin route: administrators only; everyone else lands on /app.

import { useEffect, type ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useAuth } from '../session/AuthProvider';
import { FullWindowMessage } from '../ui/FullWindowMessage';
import { useIsAdmin } from './adminStatus';

export function AdminGuard({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const isAdmin = useIsAdmin();

  useEffect(() => {
    if (isAdmin.error) console.error('Error checking admin status:', isAdmin.error);
  }, [isAdmin.error]);

  if (loading) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (user === null) return <Navigate to="/login" replace />;
  if (isAdmin.isPending && !isAdmin.isError)
    return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (isAdmin.data !== true) return <Navigate to="/app" replace />;
  return <>{children}</>;
}
