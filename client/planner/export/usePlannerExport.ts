// The planner's two documents, the outline and the whole plan: the server function makes the
// file and answers it Base64-encoded in JSON; here it becomes a download, with the notices and
// the analytics event that close each export. A failed export leaves nothing downloaded.

import { useCallback, useState } from 'react';
import {
  analytics,
  backendClient,
  functionErrorText,
  logger,
  requestFunction,
  toast,
} from '../../core';
import { downloadOutcome } from '../../desktop';
import {
  base64Bytes,
  saveDownload,
  type DocumentExport,
  type ExportedFile,
  type ExportFormat,
} from '../../editor';

export type PlannerDocument = 'outline' | 'planner_data';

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
};

const mediaTypes: Record<ExportFormat, string> = {
  pdf: 'application/pdf',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
};

/** The file in a `{content, filename}` answer; `defaultName` without a name of its own. */
export function exportedFileOf(
  answer: unknown,
  format: ExportFormat,
  defaultName: string,
): ExportedFile {
  const { content, filename } = (typeof answer === 'object' && answer !== null ? answer : {}) as {
    content?: unknown;
    filename?: unknown;
  };
  if (typeof content !== 'string') throw new Error('Export failed');
  return {
    name: typeof filename === 'string' && filename !== '' ? filename : `${defaultName}.${format}`,
    content: new Blob([base64Bytes(content)], { type: mediaTypes[format] }),
  };
}

export function plannerExportTexts(document: PlannerDocument) {
  return documents[document].texts;
}

export function usePlannerExport(bookId: string, document: PlannerDocument): DocumentExport {
  const [running, setRunning] = useState(false);
  const run = useCallback(
    async (format: ExportFormat) => {
      const spec = documents[document];
      setRunning(true);
      try {
        const { data } = await backendClient().auth.getSession();
        if (data.session === null) throw new Error('Not authenticated');
        const response = await requestFunction(spec.functionName, { bookId, format }, 'session');
        const body = (await response.json().catch(() => null)) as unknown;
        if (!response.ok) throw new Error(functionErrorText(body, spec.failure));
        const file = exportedFileOf(body, format, spec.defaultName);
        const outcome = await downloadOutcome(() => saveDownload(file));
        if (outcome.status === 'cancelled') return;
        if (outcome.status === 'failed') throw new Error(outcome.message);
        analytics().track('export_completed', { export_type: document, format });
        toast({ title: 'Export successful', description: spec.success(format.toUpperCase()) });
      } catch (error) {
        logger.error('Export error:', error);
        toast({
          title: 'Export failed',
          description:
            error instanceof Error && error.message !== '' ? error.message : spec.failure,
          variant: 'destructive',
        });
      } finally {
        setRunning(false);
      }
    },
    [bookId, document],
  );
  return { running, run };
}
