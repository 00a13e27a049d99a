// The section editor and the book's editor screen. Other features use the word count and the
// screen; the pending saves stay inside.

export { default as BookEditorScreen } from './BookEditorScreen';
export { countWords, isEmptyDocument } from './wordCount';
export { htmlFromStoredContent } from './storedContent';
