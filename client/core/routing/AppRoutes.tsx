// The route table of the whole client, and the smaller one of public-site mode.

import { Navigate, Route, Routes } from 'react-router-dom';
import { AdminGuard } from '../guards/AdminGuard';
import { AppGuard } from '../guards/AppGuard';
import { FeatureErrorBoundary } from '../errors/FeatureErrorBoundary';
import { NotFoundPage } from '../errors/NotFoundPage';
import { AppLayout } from '../layout/AppLayout';
import { useAuth } from '../session/AuthProvider';
import { FullWindowMessage } from '../ui/FullWindowMessage';
import {
  appScreenModules,
  ForgotPasswordScreen,
  OnboardingScreen,
  PlaceholderScreen,
  ResetPasswordScreen,
  SignInScreen,
  SignUpScreen,
} from './lazyScreens';
import { adminScreens, appScreens, publicPlaceholders } from './routeTables';

function RootRedirect() {
  const { user, loading } = useAuth();
  if (loading) return <FullWindowMessage>Loading...</FullWindowMessage>;
  return <Navigate to={user !== null ? '/app' : '/login'} replace />;
}

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<RootRedirect />} />
      <Route path="/landing" element={<Navigate to="/login" replace />} />
      <Route path="/early-access" element={<Navigate to="/signup" replace />} />
      <Route path="/earlyaccess" element={<Navigate to="/signup" replace />} />
      <Route path="/auth" element={<SignInScreen />} />
      <Route path="/login" element={<SignInScreen />} />
      <Route path="/forgot-password" element={<ForgotPasswordScreen />} />
      <Route path="/reset-password" element={<ResetPasswordScreen />} />
      <Route path="/signup" element={<SignUpScreen />} />
      <Route
        path="/onboarding"
        element={
          <AppGuard>
            <OnboardingScreen />
          </AppGuard>
        }
      />
      {publicPlaceholders.map(({ path, module }) => (
        <Route
          key={path}
          path={path}
          element={<PlaceholderScreen name={module} withHeader={false} />}
        />
      ))}
      <Route path="/settings" element={<Navigate to="/app/settings" replace />} />
      <Route
        path="/app"
        element={
          <AppGuard>
            <AppLayout />
          </AppGuard>
        }
      >
        {appScreens.map(({ path, module, boundary }) => {
          const Screen = appScreenModules[module];
          return (
            <Route
              key={module}
              index={path === ''}
              path={path === '' ? undefined : path}
              element={
                // Keyed so that leaving a failed screen for another one clears the failure:
                // the routes share one place in the tree.
                <FeatureErrorBoundary key={module} name={boundary}>
                  {Screen !== undefined ? (
                    <Screen />
                  ) : (
                    <PlaceholderScreen name={module} withHeader />
                  )}
                </FeatureErrorBoundary>
              }
            />
          );
        })}
      </Route>
      {adminScreens.map(({ path, module, boundary }) => (
        <Route
          key={module}
          path={path === '' ? '/admin' : `/admin/${path}`}
          element={
            <AdminGuard>
              <FeatureErrorBoundary key={module} name={boundary}>
                <PlaceholderScreen name={module} withHeader />
              </FeatureErrorBoundary>
            </AdminGuard>
          }
        />
      ))}
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}

/** On "sites." hosts only the public author sites exist. */
export function PublicSiteRoutes() {
  return (
    <Routes>
      <Route path="/" element={<NotFoundPage />} />
      {['/:slug', '/:slug/:page', '/:slug/updates/:updateSlug'].map((path) => (
        <Route
          key={path}
          path={path}
          element={<PlaceholderScreen name="Public author site" withHeader={false} />}
        />
      ))}
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
