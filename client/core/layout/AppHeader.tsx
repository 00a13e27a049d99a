// The application header each signed-in screen places at its top, with a wide and a small-screen
// arrangement (the latter folds navigation into one "Menu" panel).

import { ArrowLeft } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { useAdminStatus } from '../guards/adminStatus';
import { useScreenWidth } from '../platform/screenWidth';
import { currentPlatform } from '../platform/platform';
import { useSignOutAndLeave } from '../session/signOut';
import { ThemeToggle } from '../theme/ThemeToggle';
import { Button } from '../ui/Button';
import { MenuPanel } from '../ui/MenuPanel';
import { navigateItems } from './navigation';
import { NavigationMenu } from './NavigationMenu';
import { SupportButton } from './SupportButton';

export interface AppHeaderProps {
  title: ReactNode;
  icon?: ReactNode;
  subtitle?: ReactNode;
  showBackButton?: boolean;
  backPath?: string;
  onBack?: () => void;
  backButtonText?: string;
  isAdmin?: boolean;
  onSignOut?: () => void;
  actions?: ReactNode;
  fullWidth?: boolean;
}

export function AppHeader({
  title,
  icon,
  subtitle,
  showBackButton = false,
  backPath = '/app',
  onBack,
  backButtonText = 'Back to Dashboard',
  isAdmin,
  onSignOut,
  actions,
  fullWidth = false,
}: AppHeaderProps) {
  const small = useScreenWidth() === 'narrow';
  const navigate = useNavigate();
  const adminStatus = useAdminStatus();
  const admin = isAdmin ?? adminStatus;
  const back = () => (onBack ? onBack() : navigate(backPath));
  const backButton = showBackButton && (
    <Button variant="ghost" onClick={back}>
      <ArrowLeft aria-hidden className="size-4 rtl:rotate-180" />
      {backButtonText}
    </Button>
  );

  return (
    <header className="border-b border-border bg-background">
      <div
        className={`flex items-center justify-between gap-4 px-4 py-3 ${fullWidth ? '' : 'mx-auto max-w-7xl'}`}
      >
        <div className="flex min-w-0 items-center gap-3">
          {!small && icon}
          <div className="min-w-0">
            <h1 className="truncate text-xl font-semibold">{title}</h1>
            {!small && subtitle !== undefined && (
              <p className="text-sm text-muted-foreground">{subtitle}</p>
            )}
          </div>
        </div>
        <div className="flex items-center gap-1">
          {!small && backButton}
          {!small && actions}
          <SupportButton />
          <ThemeToggle />
          {!small && admin && (
            <Button variant="outline" size="sm" onClick={() => navigate('/admin')}>
              Admin
            </Button>
          )}
          {small ? (
            <MobileMenu
              backButton={backButton}
              actions={actions}
              isAdmin={admin}
              onSignOut={onSignOut}
            />
          ) : (
            <NavigationMenu />
          )}
        </div>
      </div>
    </header>
  );
}

function MobileMenu(props: {
  backButton: ReactNode;
  actions: ReactNode;
  isAdmin: boolean;
  onSignOut: (() => void) | undefined;
}) {
  const [open, setOpen] = useState(false);
  const location = useLocation();
  const navigate = useNavigate();
  const signOutAndLeave = useSignOutAndLeave();
  useEffect(() => setOpen(false), [location]);

  const link = (label: string, path: string) => (
    <Button
      key={path}
      variant="ghost"
      className="w-full justify-start"
      onClick={() => navigate(path)}
    >
      {label}
    </Button>
  );
  return (
    <MenuPanel open={open} onOpenChange={setOpen}>
      {props.backButton}
      {props.actions}
      <section className="space-y-1">
        <h3 className="px-3 text-xs font-semibold text-muted-foreground uppercase">Navigate</h3>
        {navigateItems(currentPlatform().kind === 'mobile').map((item) =>
          link(item.label, item.path),
        )}
      </section>
      {props.isAdmin && link('Admin', '/admin')}
      {link('Settings', '/app/settings')}
      <Button
        variant="outline"
        onClick={() => (props.onSignOut ? props.onSignOut() : void signOutAndLeave())}
      >
        Sign Out
      </Button>
    </MenuPanel>
  );
}
