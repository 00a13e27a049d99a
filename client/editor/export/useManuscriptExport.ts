// The running state of a book's manuscript export, shared by the header's button and the dialog,
// and the notices and analytics events that close each export.

import { useCallback, useState } from 'react';
import { analytics, logger, toast } from '../../core';
import { downloadOutcome } from '../../desktop';
import { exportFailedTitle, exportFailureText, type ExportFormat } from './exportedFile';
import { fetchManuscript, saveDownload } from './exportService';

export interface ManuscriptExport {
  running: boolean;
  /** Never rejects: every outcome ends in a notice. */
  run: (format: ExportFormat) => Promise<void>;
}

export function useManuscriptExport(bookId: string, bookTitle: string): ManuscriptExport {
  const [running, setRunning] = useState(false);

  const run = useCallback(
    async (format: ExportFormat) => {
      setRunning(true);
      try {
        const file = await fetchManuscript(bookId, bookTitle, format);
        // Success only once the file is written; a cancelled save dialog is no failure.
        const outcome = await downloadOutcome(() => saveDownload(file));
        if (outcome.status === 'cancelled') return;
        if (outcome.status === 'failed') throw new Error(outcome.message);
        analytics().track('manuscript_exported', { format });
        analytics().track('export_completed', { export_type: 'manuscript', format });
        toast({
          title: 'Export successful',
          description: `Manuscript exported as ${format.toUpperCase()}`,
        });
      } catch (error) {
        logger.error('Export error:', error);
        toast({
          title: exportFailedTitle,
          description: exportFailureText(error),
          variant: 'destructive',
        });
      } finally {
        setRunning(false);
      }
    },
    [bookId, bookTitle],
  );

  return { running, run };
}
