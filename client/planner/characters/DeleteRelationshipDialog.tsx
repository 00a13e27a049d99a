// The question before a relationship is deleted, wherever it is deleted from.

import { ConfirmDialog, deleteConfirmationText } from '../../core';

export function DeleteRelationshipDialog({
  relationshipId,
  onCancel,
  onConfirm,
}: {
  /** The relationship asked about; none while nothing is asked. */
  relationshipId: string | null;
  onCancel: () => void;
  onConfirm: (relationshipId: string) => void;
}) {
  return (
    <ConfirmDialog
      open={relationshipId !== null}
      onOpenChange={(open) => !open && onCancel()}
      title="Delete Relationship"
      description={deleteConfirmationText('relationship')}
      confirmLabel="Delete"
      onConfirm={() => {
        onCancel();
        if (relationshipId !== null) onConfirm(relationshipId);
      }}
    />
  );
}
