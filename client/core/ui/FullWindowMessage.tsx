import type { ReactNode } from 'react';

/** A message centred in the whole window: loading states and guard outcomes. */
export function FullWindowMessage({ children }: { children: ReactNode }) {
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-3 p-6 text-center">
      {children}
    </div>
  );
}
