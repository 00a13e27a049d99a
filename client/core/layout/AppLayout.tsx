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
  const fits = fitsWindow(useLocation().pathname);
  return (
    <div className={`flex flex-col ${fits ? 'h-dvh' : 'min-h-screen'}`}>
      <div className={fits ? 'flex min-h-0 flex-1 flex-col overflow-y-auto' : 'flex-1'}>
        <Outlet />
      </div>
      <AppFooter />
    </div>
  );
}
