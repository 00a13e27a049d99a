// The workflow status of sections (and the colour of chapter rows): labels, colours and the
// cycle the step action follows, the last step leading back to "draft".

export type SectionStatus = 'draft' | 'ready_for_edit' | 'ready_for_review' | 'completed';

export const sectionStatuses: SectionStatus[] = [
  'draft',
  'ready_for_edit',
  'ready_for_review',
  'completed',
];

interface StatusLook {
  label: string;
  next: SectionStatus;
  nextActionLabel: string;
  badgeClass: string;
  rowClass: string;
}

const looks: Record<SectionStatus, StatusLook> = {
  draft: {
    label: 'Draft',
    next: 'ready_for_edit',
    nextActionLabel: 'Ready for Edit',
    badgeClass: 'bg-muted text-muted-foreground',
    rowClass: 'border-l-border/50',
  },
  ready_for_edit: {
    label: 'Ready for Edit',
    next: 'ready_for_review',
    nextActionLabel: 'Ready for Review',
    badgeClass: 'bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200',
    rowClass: 'border-l-blue-500 bg-blue-500/5',
  },
  ready_for_review: {
    label: 'Ready for Review',
    next: 'completed',
    nextActionLabel: 'Mark Complete',
    badgeClass: 'bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-200',
    rowClass: 'border-l-amber-500 bg-amber-500/5',
  },
  completed: {
    label: 'Completed',
    next: 'draft',
    nextActionLabel: 'Reset to Draft',
    badgeClass: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200',
    rowClass: 'border-l-green-500 bg-green-500/5',
  },
};

export function isSectionStatus(value: unknown): value is SectionStatus {
  return typeof value === 'string' && value in looks;
}

/** A missing or unknown status is shown as "draft". */
export function statusLook(status: string | null | undefined): StatusLook {
  return looks[isSectionStatus(status) ? status : 'draft'];
}

/**
 * The step after `status`. A missing status is "draft"; an unknown one steps to "draft" under
 * "Update Status".
 */
export function nextStatusStep(status: string | null | undefined): {
  status: SectionStatus;
  actionLabel: string;
} {
  const current = status ?? 'draft';
  if (!isSectionStatus(current)) return { status: 'draft', actionLabel: 'Update Status' };
  return { status: looks[current].next, actionLabel: looks[current].nextActionLabel };
}
