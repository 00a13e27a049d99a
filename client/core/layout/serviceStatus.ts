// The footer's service-status probe: a HEAD request to the status page at once and every
// minute; the answer itself is not read, only whether the request completed.

import { useEffect, useState } from 'react';

export type ServiceStatus = 'checking' | 'online' | 'offline';

const probeIntervalMs = 60_000;

export async function probeStatusPage(address: string, send: typeof fetch): Promise<ServiceStatus> {
  try {
    // The status page lives on another origin and its answer is opaque to us; completing is enough.
    await send(address, { method: 'HEAD', mode: 'no-cors', cache: 'no-store' });
    return 'online';
  } catch {
    return 'offline';
  }
}

export function useServiceStatus(address: string | null): ServiceStatus {
  const [status, setStatus] = useState<ServiceStatus>('checking');
  useEffect(() => {
    if (address === null) return undefined;
    let active = true;
    const probe = () =>
      void probeStatusPage(address, (input, init) => fetch(input, init)).then((next) => {
        if (active) setStatus(next);
      });
    probe();
    const timer = window.setInterval(probe, probeIntervalMs);
    return () => {
      active = false;
      window.clearInterval(timer);
    };
  }, [address]);
  return status;
}
