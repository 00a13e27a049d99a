// Word counting and emptiness of section HTML. The count runs on the stored HTML itself, so the
// figure the header shows is the one the library, the totals and today's words are built from.

const anyTag = /<[^>]*>/g;
const whiteSpaceRun = /\s+/g;

/**
 * Tags become spaces and character references stay as written, so two words joined by
 * `&nbsp;` are one word.
 */
export function countWords(html: string): number {
  const text = html.replace(anyTag, ' ').replace(whiteSpaceRun, ' ').trim();
  return text === '' ? 0 : text.split(' ').length;
}

export const emptyDocument = '<p></p>';

/** The empty string, white space and the single empty paragraph all mean "no text". */
export function isEmptyDocument(html: string): boolean {
  const trimmed = html.trim();
  return trimmed === '' || trimmed === emptyDocument;
}
