// Shows the toast call's current toast (on a small screen only failures reach it).

import { X } from 'lucide-react';
import { useScreenWidth } from '../platform/screenWidth';
import { useToast } from './toast';

export function ToastViewport() {
  const { toasts, dismiss } = useToast();
  const small = useScreenWidth() === 'narrow';
  // Above the footer, as the toaster's display.
  return (
    <div
      className={`pointer-events-none fixed bottom-16 z-[100] flex flex-col gap-2 ${small ? 'inset-x-4' : 'right-4 w-96'}`}
    >
      {toasts
        .filter((entry) => entry.open)
        .map((entry) => (
          <div
            key={entry.id}
            role={entry.variant === 'destructive' ? 'alert' : 'status'}
            data-variant={entry.variant ?? 'default'}
            className={`pointer-events-auto rounded-lg border p-4 shadow-lg ${
              entry.variant === 'destructive'
                ? 'border-destructive bg-destructive text-destructive-foreground'
                : 'border-border bg-card text-card-foreground'
            }`}
          >
            <div className="flex items-start justify-between gap-3">
              <div className="space-y-1">
                {entry.title !== undefined && <div className="font-semibold">{entry.title}</div>}
                {entry.description !== undefined && (
                  <div className="text-sm opacity-90">{entry.description}</div>
                )}
              </div>
              <button
                type="button"
                aria-label="Close"
                className="text-sm opacity-70 hover:opacity-100"
                onClick={() => dismiss(entry.id)}
              >
                <X aria-hidden className="size-4" />
              </button>
            </div>
            {entry.action !== undefined && <div className="mt-2">{entry.action}</div>}
          </div>
        ))}
    </div>
  );
}
