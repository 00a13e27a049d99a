import { matchPath, Outlet, useLocation } from 'react-router-dom';
import { appScreens } from '../routing/routeTables';
import { AppFooter } from './AppFooter';

function fitsWindow(pathname: string): boolean {
  return appScreens.some(
    (screen) => screen.fitsWindow === true && matchPath(`/app/${screen.path}`, pathname) !== null,
  );
}

/**
 * The frame of /app and below: the current screen, then the footer. A screen that fits the
 * window gets exactly the height the footer leaves; the others grow and the page scrolls.
 */
export function AppLayout() {
  const { pathname } = useLocation();
  return fitsWindow(pathname) ? (
    <div className="flex h-dvh flex-col">
      <div className="flex min-h-0 flex-1 flex-col overflow-y-auto">
        <Outlet />
      </div>
      <AppFooter />
    </div>
  ) : (
    <div className="flex min-h-screen flex-col">
      <div className="flex-1">
        <Outlet />
      </div>
      <AppFooter />
    </div>
  );
}
