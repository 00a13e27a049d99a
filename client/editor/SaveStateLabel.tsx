// The header's word about saving: what the open section's text is doing right now.

import type { SaveState } from './pendingSaves';

const labels: Record<Exclude<SaveState, 'idle'>, { text: string; className: string }> = {
  saving: { text: 'Saving...', className: 'text-muted-foreground' },
  saved: { text: 'Saved', className: 'text-muted-foreground' },
  offline: { text: 'Saved locally (Offline)', className: 'text-amber-600' },
  error: { text: 'Error', className: 'text-red-600' },
  missing: {
    text: 'This section no longer exists. Your text is kept on this device.',
    className: 'text-red-600',
  },
};

export function SaveStateLabel({ state }: { state: SaveState }) {
  if (state === 'idle') return null;
  const label = labels[state];
  return (
    <span role="status" className={`text-sm ${label.className}`}>
      {label.text}
    </span>
  );
}
