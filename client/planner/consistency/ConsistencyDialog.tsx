// "Consistency Issues" behind the planner's sidebar: the book's warnings with "View", and
// "Run Checks" to check again now.

import { RefreshCw } from 'lucide-react';
import { Button, FormDialog, LoadFailure } from '../../core';
import type { SectionId } from '../frame/plannerSections';
import { useBookConsistency } from './bookConsistency';
import { CheckedThings, ConsistencyList } from './ConsistencyList';

export function ConsistencyDialog(props: {
  bookId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onChoose: (section: SectionId) => void;
}) {
  return (
    <FormDialog
      open={props.open}
      onOpenChange={props.onOpenChange}
      title="Consistency Issues"
      description="Review and fix potential issues in your story bible."
    >
      {props.open && <Issues {...props} />}
    </FormDialog>
  );
}

function Issues({ bookId, onOpenChange, onChoose }: Parameters<typeof ConsistencyDialog>[0]) {
  const check = useBookConsistency(bookId);
  const running = check.isFetching;
  const warnings = check.data?.warnings ?? [];
  return (
    <div className="space-y-3">
      {check.isError ? (
        <LoadFailure
          what="The consistency checks could not be run."
          error={check.error}
          onRetry={() => void check.refetch()}
          retrying={running}
        />
      ) : warnings.length === 0 ? (
        !running && <p className="text-sm">No consistency issues found.</p>
      ) : (
        <ConsistencyList
          warnings={warnings}
          onView={(section) => {
            onOpenChange(false);
            onChoose(section);
          }}
        />
      )}
      <CheckedThings />
      <div className="flex justify-end gap-2">
        <Button variant="outline" disabled={running} onClick={() => void check.refetch()}>
          <RefreshCw aria-hidden className={`size-4 ${running ? 'animate-spin' : ''}`} />
          {running ? 'Checking...' : 'Run Checks'}
        </Button>
        <Button variant="outline" onClick={() => onOpenChange(false)}>
          Close
        </Button>
      </div>
    </div>
  );
}
