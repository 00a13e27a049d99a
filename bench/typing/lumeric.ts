// Our section editor as the writing pane runs it: the section's document model, and each change
// handed to the pending saves (drafts in local storage, debounced saves) and to the debounced
// word count. The backend service is the one stand-in: it answers at once.

import { Editor } from '@tiptap/core';
import { documentExtensions } from '../../client/editor/documentExtensions';
import { documentText } from '../../client/editor/documentText';
import { createDraftStore } from '../../client/editor/localDrafts';
import { PendingSaves, type StoredSection } from '../../client/editor/pendingSaves';
import { isEmptyDocument } from '../../client/editor/wordCount';
import { longSectionHtml, recordKeyLatencies } from './longSection';

const sectionId = 'typing-bench';
const recountDelayMs = 300;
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
let recountTimer: number | undefined;

const editor = new Editor({
  element: document.getElementById('editor')!,
  extensions: documentExtensions(),
  content: opened.html,
  onUpdate: ({ editor: changed }) => {
    const { doc } = changed.state;
    const { schema } = changed;
    saves.change(sectionId, () => documentText(doc, schema));
    window.clearTimeout(recountTimer);
    recountTimer = window.setTimeout(() => {
      const text = documentText(doc, schema);
      wordCountLabel.textContent = `${text.wordCount.toLocaleString()} words`;
      wordCountLabel.dataset.empty = String(isEmptyDocument(text.html));
    }, recountDelayMs);
  },
});
recordKeyLatencies(editor);
