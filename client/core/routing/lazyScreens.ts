// Every screen module, loaded the first time its route shows.

import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

export const PlaceholderScreen = lazy(() => import('./PlaceholderScreen'));
export const SignInScreen = lazy(() => import('../accounts/SignInScreen'));
export const SignUpScreen = lazy(() => import('../accounts/SignUpScreen'));
export const ForgotPasswordScreen = lazy(() => import('../accounts/ForgotPasswordScreen'));
export const ResetPasswordScreen = lazy(() => import('../accounts/ResetPasswordScreen'));
export const OnboardingScreen = lazy(() =>
  import('../../settings').then((settings) => ({ default: settings.OnboardingScreen })),
);

/** The /app screens that exist, by module name; the others show their placeholder. */
export const appScreenModules: Partial<Record<string, LazyExoticComponent<ComponentType>>> = {
  BooksDashboard: lazy(() =>
    import('../../books').then((books) => ({ default: books.BooksDashboard })),
  ),
  BookEditor: lazy(() =>
    import('../../editor').then((editor) => ({ default: editor.BookEditorScreen })),
  ),
  BookReader: lazy(() =>
    import('../../editor').then((editor) => ({ default: editor.BookReaderScreen })),
  ),
  BookPlanner: lazy(() =>
    import('../../planner').then((planner) => ({ default: planner.PlannerScreen })),
  ),
  Analytics: lazy(() =>
    import('../../progress').then((progress) => ({ default: progress.BookAnalyticsScreen })),
  ),
};
