import { describe, expect, it } from 'vitest';
import { nextStatusStep, statusLook } from './sectionStatus';

describe('the section status cycle', () => {
  it.each([
    { status: 'draft', label: 'Draft', next: 'ready_for_edit', action: 'Ready for Edit' },
    {
      status: 'ready_for_edit',
      label: 'Ready for Edit',
      next: 'ready_for_review',
      action: 'Ready for Review',
    },
    {
      status: 'ready_for_review',
      label: 'Ready for Review',
      next: 'completed',
      action: 'Mark Complete',
    },
    { status: 'completed', label: 'Completed', next: 'draft', action: 'Reset to Draft' },
    { status: null, label: 'Draft', next: 'ready_for_edit', action: 'Ready for Edit' },
    { status: 'planning', label: 'Draft', next: 'draft', action: 'Update Status' },
  ])(
    '$status reads "$label" and steps to $next under "$action"',
    ({ status, label, next, action }) => {
      expect(statusLook(status).label).toBe(label);
      expect(nextStatusStep(status)).toEqual({ status: next, actionLabel: action });
    },
  );
});
