// The HTML and word count of an editor document, made once per document. Documents never
// change in place, so a result made for one stays true; typing makes new documents and only
// the ones somebody asks about are serialised.

import { getHTMLFromFragment } from '@tiptap/core';
import type { Node, Schema } from '@tiptap/pm/model';
import type { SectionText } from './pendingSaves';
import { countWords } from './wordCount';

const made = new WeakMap<Node, SectionText>();

export function documentText(doc: Node, schema: Schema): SectionText {
  let text = made.get(doc);
  if (text === undefined) {
    const html = getHTMLFromFragment(doc.content, schema);
    text = { html, wordCount: countWords(html) };
    made.set(doc, text);
  }
  return text;
}
