// The planner's documents, the outline, the whole plan and the character sheets: the server
// function makes the file and answers it Base64-encoded in JSON; here it becomes a download, with
// the notices and the analytics event that close each export. A failed export leaves nothing
// downloaded.

import { useCallback, useState } from 'react';
import {
  analytics,
  backendClient,
  failureSentence,
  functionErrorText,
  logger,
  requestFunction,
  toast,
} from '../../core';
import { downloadOutcome } from '../../desktop';
import { base64File, saveDownload, type DocumentExport, type ExportFormat } from '../../editor';

export type PlannerDocument = 'outline' | 'planner_data' | 'character_sheets';

const documents: Record<
  PlannerDocument,
  {
    functionName: string;
    defaultName: string;
    success: (format: string) => string;
    failure: string;
    texts: { title: string; description: string; action: string };
  }
> = {
  outline: {
    functionName: 'export-outline',
    defaultName: 'outline',
    success: (format) => `Outline exported as ${format}`,
    failure: 'Failed to export outline',
    texts: {
      title: 'Export Outline',
      description: 'Choose export format for your book outline.',
      action: 'Export Outline',
    },
  },
  planner_data: {
    functionName: 'export-planner-data',
    defaultName: 'planner-export',
    success: (format) => `Complete planner data exported as ${format}`,
    failure: 'Failed to export planner data',
    texts: {
      title: 'Export Complete Planner Data',
      description:
        'Export all your Plotweave planner data including characters, arcs, locations, timeline, notes, and more.',
      action: 'Export Planner Data',
    },
  },
  character_sheets: {
    functionName: 'export-character-sheets',
    defaultName: 'character-sheets',
    success: (format) => `Character sheets exported as ${format}`,
    failure: 'Failed to export character sheets',
    texts: {
      title: 'Export Character Sheets',
      description: 'Choose export format and select characters to include in the export.',
      action: 'Export Characters',
    },
  },
};

const noChoice = {};

/** An answer that carries `error` failed, whatever its status. */
const hasError = (body: unknown) =>
  typeof body === 'object' &&
  body !== null &&
  typeof (body as { error?: unknown }).error === 'string';

export function plannerExportTexts(document: PlannerDocument) {
  return documents[document].texts;
}

/** `choice`: what else the function is told, such as the characters a sheet export holds. */
export function usePlannerExport(
  bookId: string,
  document: PlannerDocument,
  choice: Record<string, unknown> = noChoice,
): DocumentExport {
  const [running, setRunning] = useState(false);
  const run = useCallback(
    async (format: ExportFormat) => {
      const exported = documents[document];
      setRunning(true);
      try {
        const { data } = await backendClient().auth.getSession();
        if (data.session === null) throw new Error('Not authenticated');
        const response = await requestFunction(
          exported.functionName,
          { ...choice, bookId, format },
          'session',
        );
        const body = (await response.json().catch(() => null)) as unknown;
        if (!response.ok || hasError(body)) {
          throw new Error(functionErrorText(body, exported.failure));
        }
        const file = base64File(body, format, exported.defaultName);
        const outcome = await downloadOutcome(() => saveDownload(file));
        if (outcome.status === 'cancelled') return;
        if (outcome.status === 'failed') throw new Error(outcome.message);
        analytics().track('export_completed', { export_type: document, format });
        toast({ title: 'Export successful', description: exported.success(format.toUpperCase()) });
      } catch (error) {
        logger.error('Export error:', error);
        toast({
          title: 'Export failed',
          description: failureSentence(error, exported.failure),
          variant: 'destructive',
        });
      } finally {
        setRunning(false);
      }
    },
    [bookId, document, choice],
  );
  return { running, run };
}
