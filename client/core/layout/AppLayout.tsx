import { lazy, Suspense } from 'react';
import { matchPath, Outlet, useLocation } from 'react-router-dom';
import { appScreens, type ScreenRoute } from '../routing/routeTables';
import { AppFooter } from './AppFooter';

const LumericAiPanel = lazy(() =>
  import('../../ai').then((ai) => ({ default: ai.LumericAiPanel })),
);

function screenHas(pathname: string, flag: 'fitsWindow' | 'placesAssistant'): boolean {
  return appScreens.some(
    (screen: ScreenRoute) =>
      screen[flag] === true && matchPath(`/app/${screen.path}`, pathname) !== null,
  );
}

/**
 * The frame of /app and below: the current screen, then the footer. A screen that fits the
 * window gets exactly the height the footer leaves; the others grow and the page scrolls.
 * The Lumeric AI panel is here for every screen that does not place its own.
 */
export function AppLayout() {
  const { pathname } = useLocation();
  const fits = screenHas(pathname, 'fitsWindow');
  return (
    <div className={`flex flex-col ${fits ? 'h-dvh' : 'min-h-screen'}`}>
      <div className={fits ? 'flex min-h-0 flex-1 flex-col overflow-y-auto' : 'flex-1'}>
        <Outlet />
      </div>
      <AppFooter />
      {!screenHas(pathname, 'placesAssistant') && (
        <Suspense fallback={null}>
          <LumericAiPanel location="DASHBOARD" />
        </Suspense>
      )}
    </div>
  );
}
