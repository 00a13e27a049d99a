// Wraps /app and /onboarding: a signed-in user only, and only once onboarding is complete
// (the onboarding screen itself only while it is not).

import type { ReactNode } from 'react';
import { Navigate, useLocation } from 'react-router-dom';
import { useAuth } from '../session/AuthProvider';
import { Button } from '../ui/Button';
import { FullWindowMessage } from '../ui/FullWindowMessage';
import { useOnboardingStatus } from './onboardingStatus';

export function AppGuard({ children }: { children: ReactNode }) {
  const { user, loading } = useAuth();
  const location = useLocation();
  const status = useOnboardingStatus(user?.id ?? null);

  if (loading) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (user === null) return <Navigate to="/login" replace state={{ from: location }} />;

  const value = status.data;
  if (value === undefined) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if ('connectionError' in value) {
    return (
      <FullWindowMessage>
        <h1 className="text-2xl font-semibold">Can't reach Lumeric right now</h1>
        <p className="text-muted-foreground">Check your internet connection and try again.</p>
        <Button onClick={() => void status.refetch()} disabled={status.isFetching}>
          Try again
        </Button>
      </FullWindowMessage>
    );
  }
  const onOnboarding = location.pathname === '/onboarding';
  if (!value.complete && !onOnboarding) return <Navigate to="/onboarding" replace />;
  if (value.complete && onOnboarding) return <Navigate to="/app" replace />;
  return <>{children}</>;
}
