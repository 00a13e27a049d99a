import { Outlet } from 'react-router-dom';
import { AppFooter } from './AppFooter';

/** The frame of /app and below: the current screen, then the footer. */
export function AppLayout() {
  return (
    <div className="flex min-h-screen flex-col">
      <div className="flex-1">
        <Outlet />
      </div>
      <AppFooter />
    </div>
  );
}
