// The export dialog of one of the planner's documents.

import { ExportDialog } from '../../editor';
import { plannerExportTexts, usePlannerExport, type PlannerDocument } from './usePlannerExport';

export function PlannerExportDialog({
  bookId,
  document,
  open,
  onOpenChange,
}: {
  bookId: string;
  document: PlannerDocument;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const exporter = usePlannerExport(bookId, document);
  return (
    <ExportDialog
      open={open}
      onOpenChange={onOpenChange}
      manuscriptExport={exporter}
      texts={plannerExportTexts(document)}
    />
  );
}
