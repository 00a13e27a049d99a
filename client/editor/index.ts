// The section editor and the book's editor screen. Other features use the word count and the
// screen; the shell starts the delivery of text an earlier run left unsent; the saves themselves
// stay inside.

export { default as BookEditorScreen, BookReaderScreen } from './BookEditorScreen';
export { countWords, isEmptyDocument } from './wordCount';
export { htmlFromStoredContent } from './storedContent';
export { deliverLeftSectionText } from './sectionSaves';
export { ExportDialog } from './export/ExportDialog';
export type { ExportDialogProps } from './export/ExportDialog';
export type { ManuscriptExport as DocumentExport } from './export/useManuscriptExport';
export { base64File, type ExportedFile, type ExportFormat } from './export/exportedFile';
export { saveDownload } from './export/exportService';
