// What a change of a section's text sets going: the pending saves hear of it at once, without
// the document being serialised, and the word count follows once typing rests. The section
// surface and the typing bench both use it, so the bench measures what authors get.

import type { Editor } from '@tiptap/core';
import { documentText } from './documentText';
import type { PendingSaves, SectionText } from './pendingSaves';

const recountDelayMs = 300;

export interface SectionTextChanges {
  /** The editor's update handler. */
  changed(editor: Editor): void;
  /** Drops a recount still waiting. */
  stop(): void;
}

export function sectionTextChanges(
  saves: PendingSaves,
  sectionId: string,
  recounted: (text: SectionText) => void,
): SectionTextChanges {
  let recountTimer: number | undefined;
  return {
    changed(editor) {
      const { doc } = editor.state;
      const { schema } = editor;
      saves.change(sectionId, () => documentText(doc, schema));
      window.clearTimeout(recountTimer);
      recountTimer = window.setTimeout(() => recounted(documentText(doc, schema)), recountDelayMs);
    },
    stop: () => window.clearTimeout(recountTimer),
  };
}
