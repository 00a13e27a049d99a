// The manuscript export's calls: asks the `export-manuscript` function for the book's document
// and saves the answer as a download. The dialog's states and notices live in the hook.

import { backendClient, functionErrorText, requestFunction } from '../../core';
import {
  base64File,
  docxFile,
  exportFailedTitle,
  type ExportedFile,
  type ExportFormat,
} from './exportedFile';

export async function fetchManuscript(
  bookId: string,
  bookTitle: string,
  format: ExportFormat,
): Promise<ExportedFile> {
  const { data } = await backendClient().auth.getSession();
  if (data.session === null) throw new Error('Not authenticated');
  const response = await requestFunction('export-manuscript', { bookId, format }, 'session');
  if (!response.ok) {
    const body = (await response.json().catch(() => null)) as unknown;
    throw new Error(functionErrorText(body, exportFailedTitle));
  }
  return format === 'docx'
    ? docxFile(await response.blob(), bookTitle)
    : base64File(await response.json(), 'pdf', 'manuscript');
}

// WebKit starts a download after the click returns; releasing the address at once can cancel it.
const releaseDelayMs = 1000;

export function saveDownload(file: ExportedFile): void {
  const address = URL.createObjectURL(file.content);
  const link = document.createElement('a');
  link.href = address;
  link.download = file.name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), releaseDelayMs);
}
