// The header's support entry: opens the support dialog mounted at the root.

import { openSupportDialog } from '../../desktop';
import { Button } from '../ui/Button';
import { WithTooltip } from '../ui/WithTooltip';

export function SupportButton() {
  return (
    <WithTooltip text="Get Support & Feedback">
      <Button
        variant="ghost"
        size="icon"
        aria-label="Get Support & Feedback"
        onClick={() => openSupportDialog()}
      >
        <span aria-hidden="true">?</span>
      </Button>
    </WithTooltip>
  );
}
