import { desktopPlugin } from '../shell/desktopPlugin';
import { runtimeConfig } from '../config/runtimeConfig';
import { useServiceStatus, type ServiceStatus } from './serviceStatus';

const statusText: Record<ServiceStatus, string> = {
  checking: 'Checking...',
  online: 'Online',
  offline: 'Offline',
};

function StatusIndicator({ address }: { address: string }) {
  const status = useServiceStatus(address);
  const dot =
    status === 'online'
      ? 'bg-green-500'
      : status === 'offline'
        ? 'bg-red-500'
        : 'bg-muted-foreground';
  return (
    <a
      href={address}
      target="_blank"
      rel="noreferrer"
      className="inline-flex items-center gap-2 hover:underline"
    >
      <span aria-hidden="true" className={`h-2 w-2 rounded-full ${dot}`} />
      {status === 'checking' ? statusText.checking : `Systems ${statusText[status]}`}
    </a>
  );
}

/** The footer of every /app screen; the status indicator only when a status page is configured. */
export function AppFooter() {
  const statusPage = runtimeConfig().statusPageUrl;
  const support = desktopPlugin();
  // The end of the footer is left to the Lumeric AI button floating over it.
  return (
    <footer className="border-t border-border py-3 ps-4 pe-40 text-sm text-muted-foreground">
      <div className="mx-auto flex max-w-7xl items-center justify-between gap-4">
        <span>© {new Date().getFullYear()} Lumeric</span>
        {support !== null && (
          <button type="button" className="hover:underline" onClick={support.openSupport}>
            Support & Feedback
          </button>
        )}
        {statusPage !== null && <StatusIndicator address={statusPage} />}
      </div>
    </footer>
  );
}
