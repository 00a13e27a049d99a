// Two texts of a section set side by side as an author reads a comparison: paragraph by
// paragraph, the words one has and the other lacks marked inside paragraphs that changed, and
// paragraphs only one of them holds marked whole. The alignment and the word differences are the
// diff library's; this file only cuts the texts into paragraphs and pairs them. What a
// comparison is for, taking back part of the earlier text, is a new HTML of the later text.

import { diffArrays, diffWords } from 'diff';

export interface TextBlock {
  /** The block as the editor stores it, markup and all. */
  html: string;
  /** Its words, as a reader sees them. */
  text: string;
}

export interface WordPart {
  kind: 'same' | 'added' | 'removed';
  text: string;
}

export interface ComparedParagraph {
  /** The paragraph in the earlier text; null where only the later one has it. */
  earlier: TextBlock | null;
  /** The paragraph in the later text; null where only the earlier one has it. */
  later: TextBlock | null;
  /** Consecutive paragraphs that differ form one passage, numbered from 0; null when the same. */
  passage: number | null;
}

/** The top-level blocks of an editor's HTML; text outside any block is a paragraph of its own. */
export function textBlocks(html: string): TextBlock[] {
  const body = new DOMParser().parseFromString(html, 'text/html').body;
  const blocks: TextBlock[] = [];
  for (const node of Array.from(body.childNodes)) {
    if (node instanceof Element) {
      blocks.push({ html: node.outerHTML, text: node.textContent ?? '' });
    } else if ((node.textContent ?? '').trim() !== '') {
      const paragraph = document.createElement('p');
      paragraph.textContent = node.textContent;
      blocks.push({ html: paragraph.outerHTML, text: paragraph.textContent ?? '' });
    }
  }
  return blocks;
}

// Words as the language's own rules cut them where the library's default tokenizer, which knows
// Latin letters only, would mark single letters inside Arabic or Greek words. Latin text keeps
// the default: it cuts the same words several times faster.
const wordSegmenter = new Intl.Segmenter(undefined, { granularity: 'word' });
const beyondLatin = /[^\p{Script=Latin}\p{Script=Common}\p{Script=Inherited}]/u;

/**
 * The words of a paragraph as the comparison marks them. Worked out when the paragraph is
 * drawn, not when the texts are compared, so folded paragraphs cost nothing.
 */
export function wordParts(row: ComparedParagraph): WordPart[] {
  const { earlier, later } = row;
  if (row.passage === null) return [{ kind: 'same', text: later?.text ?? '' }];
  if (earlier === null) return [{ kind: 'added', text: later?.text ?? '' }];
  if (later === null) return [{ kind: 'removed', text: earlier.text }];
  const options = beyondLatin.test(earlier.text + later.text)
    ? { intlSegmenter: wordSegmenter }
    : {};
  return diffWords(earlier.text, later.text, options).map((change) => ({
    kind: change.added ? 'added' : change.removed ? 'removed' : 'same',
    text: change.value,
  }));
}

/**
 * The paragraphs of both texts in reading order. Within a changed passage the earlier text's
 * paragraphs are paired with the later one's in order, so a reworded paragraph shows its word
 * changes; what is left over shows as a paragraph taken out or put in.
 */
export function compareTexts(earlierHtml: string, laterHtml: string): ComparedParagraph[] {
  const earlier = textBlocks(earlierHtml);
  const later = textBlocks(laterHtml);
  const changes = diffArrays(
    earlier.map((block) => block.html),
    later.map((block) => block.html),
  );
  const rows: ComparedParagraph[] = [];
  let e = 0;
  let l = 0;
  let passage = -1;
  let inPassage = false;
  let removed: TextBlock[] = [];
  let added: TextBlock[] = [];
  const closePassage = () => {
    if (!inPassage) return;
    const pairs = Math.max(removed.length, added.length);
    for (let i = 0; i < pairs; i += 1) {
      const before = removed[i] ?? null;
      const after = added[i] ?? null;
      rows.push({ earlier: before, later: after, passage });
    }
    removed = [];
    added = [];
    inPassage = false;
  };
  for (const change of changes) {
    const count = change.count;
    if (!change.added && !change.removed) {
      closePassage();
      for (const [i, block] of later.slice(l, l + count).entries()) {
        rows.push({
          earlier: earlier[e + i] ?? null,
          later: block,
          passage: null,
        });
      }
      e += count;
      l += count;
      continue;
    }
    if (!inPassage) {
      inPassage = true;
      passage += 1;
    }
    if (change.removed) {
      removed.push(...earlier.slice(e, e + count));
      e += count;
    } else {
      added.push(...later.slice(l, l + count));
      l += count;
    }
  }
  closePassage();
  return rows;
}

/**
 * The later text with the chosen rows as the earlier text has them: a reworded paragraph goes
 * back to its earlier words, a paragraph taken out comes back in its place, and one put in since
 * goes.
 */
export function laterWithEarlier(
  rows: ComparedParagraph[],
  chosen: (row: ComparedParagraph) => boolean,
): string {
  return rows.map((row) => (chosen(row) ? row.earlier : row.later)?.html ?? '').join('');
}
