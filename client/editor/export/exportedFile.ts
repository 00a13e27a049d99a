// Turns the export function's answers into the file the user downloads: the Word document is the
// body itself, the PDF comes Base64-encoded in JSON. Knows nothing of HTTP or of saving.

export type ExportFormat = 'docx' | 'pdf';

export interface ExportedFile {
  name: string;
  content: Blob;
}

export const exportFailedTitle = 'Export failed';

/** The server's proposed name is ignored: a Word export always saves under this name. */
export function docxFile(body: Blob): ExportedFile {
  return { name: 'manuscript.docx', content: body };
}

export function base64Bytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

export function pdfFile(answer: unknown): ExportedFile {
  const { content, filename } = (typeof answer === 'object' && answer !== null ? answer : {}) as {
    content?: unknown;
    filename?: unknown;
  };
  if (typeof content !== 'string') throw new Error(exportFailedTitle);
  return {
    name: typeof filename === 'string' && filename !== '' ? filename : 'manuscript.pdf',
    content: new Blob([base64Bytes(content)], { type: 'application/pdf' }),
  };
}

/** The notice's text for any failure of the export. */
export function exportFailureText(error: unknown): string {
  return error instanceof Error && error.message !== ''
    ? error.message
    : 'Failed to export manuscript';
}
