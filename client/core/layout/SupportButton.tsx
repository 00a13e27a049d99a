// The header's support entry: opens the support dialog mounted at the root.

import { desktopPlugin } from '../shell/desktopPlugin';
import { Button } from '../ui/Button';
import { WithTooltip } from '../ui/WithTooltip';

/** Absent from a client assembled without the support dialog. */
export function SupportButton() {
  const plugin = desktopPlugin();
  if (plugin === null) return null;
  return (
    <WithTooltip text="Get Support & Feedback">
      <Button
        variant="ghost"
        size="icon"
        aria-label="Get Support & Feedback"
        onClick={plugin.openSupport}
      >
        <span aria-hidden="true">?</span>
      </Button>
    </WithTooltip>
  );
}
