// Our section editor as the writing pane runs it: the section's document model, and each change
// handed on as the section surface hands it (pending saves with drafts in local storage, the
// debounced word count). The backend service is the one stand-in: it answers at once.

import { Editor } from '@tiptap/core';
import { documentExtensions } from '../../client/editor/documentExtensions';
import { createDraftStore } from '../../client/editor/localDrafts';
import { PendingSaves, type StoredSection } from '../../client/editor/pendingSaves';
import { sectionTextChanges } from '../../client/editor/sectionTextChanges';
import { isEmptyDocument } from '../../client/editor/wordCount';
import { longSectionHtml, recordKeyLatencies } from './longSection';

const sectionId = 'typing-bench';
let stored: StoredSection = {
  html: longSectionHtml(),
  updatedAt: new Date().toISOString(),
};

const saves = new PendingSaves({
  backend: {
    read: () => Promise.resolve({ kind: 'found', section: stored }),
    write: (_id, text) => {
      stored = { html: text.html, updatedAt: new Date().toISOString() };
      return Promise.resolve({ kind: 'written', updatedAt: stored.updatedAt });
    },
    keepVersion: () => Promise.resolve({ kind: 'kept' }),
  },
  drafts: createDraftStore(),
  isOnline: () => true,
  clock: {
    now: () => Date.now(),
    setTimer: (run, ms) => window.setTimeout(run, ms),
    clearTimer: (timer) => window.clearTimeout(timer as number),
  },
});

const opened = saves.open(sectionId, stored);
const wordCountLabel = document.getElementById('word-count')!;
const textChanges = sectionTextChanges(saves, sectionId, (text) => {
  wordCountLabel.textContent = `${text.wordCount.toLocaleString()} words`;
  wordCountLabel.dataset.empty = String(isEmptyDocument(text.html));
});

const editor = new Editor({
  element: document.getElementById('editor')!,
  extensions: documentExtensions(),
  content: opened.html,
  onUpdate: ({ editor: changed }) => textChanges.changed(changed),
});
recordKeyLatencies(editor);
