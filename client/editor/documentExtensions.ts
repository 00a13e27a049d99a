// The document model of section text: which blocks and marks exist, with their shortcuts.
// Alignment (Mod+Shift+L/E/R/J), subscript (Mod+,) and superscript (Mod+.) come with their
// extensions; the rest are the engine's usual bindings.

import type { AnyExtension } from '@tiptap/core';
import { Subscript } from '@tiptap/extension-subscript';
import { Superscript } from '@tiptap/extension-superscript';
import { TextAlign } from '@tiptap/extension-text-align';
import { Color, TextStyle } from '@tiptap/extension-text-style';
import { Placeholder } from '@tiptap/extensions';
import { StarterKit } from '@tiptap/starter-kit';
import { CommentMark } from './commentMark';

export const editorPlaceholder = 'Start writing your story...';

export function documentExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({
      heading: { levels: [1, 2, 3] },
      code: false,
      codeBlock: false,
      link: false,
      // Opening a section must reproduce its stored HTML, so nothing is added to it on load.
      trailingNode: false,
    }),
    Subscript,
    Superscript,
    TextStyle,
    Color,
    TextAlign.configure({
      types: ['heading', 'paragraph'],
      alignments: ['left', 'center', 'right', 'justify'],
    }),
    CommentMark,
    Placeholder.configure({ placeholder: editorPlaceholder }),
  ];
}
