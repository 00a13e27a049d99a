// The section both pages type into: 30,000 words in 300 paragraphs, the same on every run, and
// the recording of how long each key takes from its keydown to the editor having processed it
// (the transaction applied and the changed text laid out).

import type { Editor } from '@tiptap/core';

export const sectionWords = 30_000;
const wordsPerParagraph = 100;
const vocabulary =
  'the rain came over the hills and she walked down to the river where the boats waited for morning light while old stories were told again'.split(
    ' ',
  );

export function longSectionHtml(): string {
  const paragraphs: string[] = [];
  let word = 0;
  while (word < sectionWords) {
    const words: string[] = [];
    for (let i = 0; i < wordsPerParagraph; i += 1, word += 1) {
      words.push(vocabulary[(word * 7 + i) % vocabulary.length]!);
    }
    paragraphs.push(`<p>${words.join(' ')}.</p>`);
  }
  return paragraphs.join('');
}

declare global {
  interface Window {
    keyLatencies: number[];
    typingReady: boolean;
  }
}

/**
 * Puts the cursor at the end of the middle paragraph and records every key's latency in
 * `window.keyLatencies`. Register it after the page's own update handlers, so their work counts.
 */
export function recordKeyLatencies(editor: Editor): void {
  const latencies: number[] = [];
  let pressedAt: number | null = null;
  editor.view.dom.addEventListener('keydown', (event) => {
    pressedAt = event.timeStamp;
  });
  editor.on('update', () => {
    if (pressedAt === null) return;
    // Style and layout of the changed text belong to the key.
    void editor.view.dom.getBoundingClientRect();
    latencies.push(performance.now() - pressedAt);
    pressedAt = null;
  });

  const { doc } = editor.state;
  let middleEnd = 0;
  doc.forEach((node, offset, index) => {
    if (index === Math.floor(doc.childCount / 2)) middleEnd = offset + node.nodeSize - 1;
  });
  editor.chain().focus().setTextSelection(middleEnd).run();
  window.keyLatencies = latencies;
  window.typingReady = true;
}
