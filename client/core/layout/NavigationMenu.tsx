// The navigation menu: a panel from the right with the workspaces, the account entries and
// "Log Out". Choosing an item navigates and closes the panel.

import { useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { useAdminStatus } from '../guards/adminStatus';
import { currentPlatform } from '../platform/platform';
import { useSignOutAndLeave } from '../session/signOut';
import { Button } from '../ui/Button';
import { MenuPanel } from '../ui/MenuPanel';
import { isCurrentItem, navigateItems } from './navigation';

function MenuEntry({
  label,
  active,
  onSelect,
}: {
  label: string;
  active: boolean;
  onSelect: () => void;
}) {
  return (
    <button
      type="button"
      aria-current={active ? 'page' : undefined}
      onClick={onSelect}
      className={`w-full rounded-md px-3 py-2 text-start ${active ? 'bg-primary text-primary-foreground' : 'hover:bg-muted'}`}
    >
      {label}
    </button>
  );
}

export function NavigationMenu() {
  const [open, setOpen] = useState(false);
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const isAdmin = useAdminStatus();
  const signOutAndLeave = useSignOutAndLeave();
  const go = (path: string) => {
    setOpen(false);
    navigate(path);
  };
  const entry = (label: string, path: string) => (
    <MenuEntry
      key={path}
      label={label}
      active={isCurrentItem(path, pathname)}
      onSelect={() => go(path)}
    />
  );

  return (
    <MenuPanel open={open} onOpenChange={setOpen}>
      <nav className="flex flex-1 flex-col gap-6">
        <section className="space-y-1">
          <h3 className="px-3 text-xs font-semibold text-muted-foreground uppercase">Navigate</h3>
          {navigateItems(currentPlatform().kind === 'mobile').map((item) =>
            entry(item.label, item.path),
          )}
        </section>
        <section className="space-y-1">
          <h3 className="px-3 text-xs font-semibold text-muted-foreground uppercase">Account</h3>
          {isAdmin && entry('Admin', '/admin')}
          {entry('Settings', '/app/settings')}
        </section>
        <div className="mt-auto">
          <Button
            variant="outline"
            className="w-full"
            onClick={() => {
              setOpen(false);
              void signOutAndLeave();
            }}
          >
            Log Out
          </Button>
        </div>
      </nav>
    </MenuPanel>
  );
}
