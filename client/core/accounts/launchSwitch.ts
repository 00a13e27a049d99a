// New accounts open at the public launch: 2026-01-01 00:01 at UTC-5.

import { useEffect, useState } from 'react';

export const launchMoment = Date.UTC(2026, 0, 1, 5, 1);

export function signupsOpen(now: number): boolean {
  return now >= launchMoment;
}

export function useSignupsOpen(): boolean {
  const [open, setOpen] = useState(() => signupsOpen(Date.now()));
  useEffect(() => {
    const timer = window.setInterval(() => setOpen(signupsOpen(Date.now())), 60_000);
    return () => window.clearInterval(timer);
  }, []);
  return open;
}
