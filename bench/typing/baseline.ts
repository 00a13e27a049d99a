// The baseline: the editor engine with its starter kit alone, nothing listening to changes.

import { Editor } from '@tiptap/core';
import { StarterKit } from '@tiptap/starter-kit';
import { longSectionHtml, recordKeyLatencies } from './longSection';

const editor = new Editor({
  element: document.getElementById('editor')!,
  extensions: [StarterKit],
  content: longSectionHtml(),
});
recordKeyLatencies(editor);
