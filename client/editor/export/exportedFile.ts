// Turns the export function's answers into the file the user downloads: the Word document is the
// body itself, the PDF comes Base64-encoded in JSON. Knows nothing of HTTP or of saving.

import { failureSentence } from '../../core';

export type ExportFormat = 'docx' | 'pdf';

export interface ExportedFile {
  name: string;
  content: Blob;
}

export const exportFailedTitle = 'Export failed';

/**
 * The book's title as a file name, as the service names a PDF: letters, digits, spaces and
 * "-_." (any non-ASCII kept), without leading spaces or dots; "manuscript" when nothing is left.
 */
export function bookFileName(title: string, format: ExportFormat): string {
  const kept = [...title].filter((c) => c.charCodeAt(0) >= 0x80 || /[A-Za-z0-9 ._-]/.test(c));
  const name = kept
    .join('')
    .replace(/^[ .]+/, '')
    .trimEnd();
  return `${name === '' ? 'manuscript' : name}.${format}`;
}

export function docxFile(body: Blob, bookTitle: string): ExportedFile {
  return { name: bookFileName(bookTitle, 'docx'), content: body };
}

export function base64Bytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

const mediaTypes: Record<ExportFormat, string> = {
  pdf: 'application/pdf',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
};

/** The file in a `{content, filename}` answer (content in Base64); `defaultName` without a name. */
export function base64File(
  answer: unknown,
  format: ExportFormat,
  defaultName: string,
): ExportedFile {
  const { content, filename } = (typeof answer === 'object' && answer !== null ? answer : {}) as {
    content?: unknown;
    filename?: unknown;
  };
  if (typeof content !== 'string') throw new Error(exportFailedTitle);
  return {
    name: typeof filename === 'string' && filename !== '' ? filename : `${defaultName}.${format}`,
    content: new Blob([base64Bytes(content)], { type: mediaTypes[format] }),
  };
}

/** The notice's text for any failure of the export. */
export function exportFailureText(error: unknown): string {
  return failureSentence(error, 'Failed to export manuscript');
}
