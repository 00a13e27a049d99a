// Turns a section's stored `content` into the HTML the editor works on. Rows written before
// the rich-text editor hold plain `text`; they are shown as paragraphs and saved back as HTML
// with the next change.

import { emptyDocument } from './wordCount';

const blankLines = /\n(?:[ \t]*\n)+/;

function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

/** Paragraphs at blank lines, line breaks within them; no text gives the empty document. */
export function htmlFromPlainText(text: string): string {
  const pieces = text
    .replace(/\r\n?/g, '\n')
    .split(blankLines)
    .filter((piece) => piece.trim() !== '');
  if (pieces.length === 0) return emptyDocument;
  return pieces.map((piece) => `<p>${escapeHtml(piece).replace(/\n/g, '<br>')}</p>`).join('');
}

/** `{html}` as stored, `{text}` converted, anything else as no text. */
export function htmlFromStoredContent(content: unknown): string {
  if (typeof content !== 'object' || content === null) return '';
  const record = content as { html?: unknown; text?: unknown };
  if (typeof record.html === 'string') return record.html;
  if (typeof record.text === 'string') return htmlFromPlainText(record.text);
  return '';
}
