// Where two versions of a section's text part: the words both share before and after, and what
// each holds in between. Enough for an author to recognise which text is which without a full
// comparison of long sections.

const anyTag = /<[^>]*>/g;
const contextWords = 6;
const shownWords = 60;

export interface TextDifference {
  /** The shared words just before the first difference; empty at the start of the text. */
  before: string;
  /** What the first text holds between the shared words. */
  removed: string;
  /** What the second text holds there. */
  added: string;
  /** The shared words just after the last difference. */
  after: string;
  /** Shared words are cut before `before` or after `after`. */
  moreBefore: boolean;
  moreAfter: boolean;
}

function decodeEntities(text: string): string {
  const element = document.createElement('textarea');
  element.innerHTML = text;
  return element.value;
}

function wordsOf(html: string): string[] {
  return decodeEntities(html.replace(anyTag, ' '))
    .split(/\s+/)
    .filter((word) => word !== '');
}

function shown(words: string[]): string {
  return words.length > shownWords
    ? `${words.slice(0, shownWords / 2).join(' ')} … ${words.slice(-shownWords / 2).join(' ')}`
    : words.join(' ');
}

/** Null when both hold the same words. */
export function textDifference(firstHtml: string, secondHtml: string): TextDifference | null {
  const first = wordsOf(firstHtml);
  const second = wordsOf(secondHtml);
  const shortest = Math.min(first.length, second.length);
  let lead = 0;
  while (lead < shortest && first[lead] === second[lead]) lead += 1;
  if (lead === first.length && lead === second.length) return null;
  let tail = 0;
  while (
    tail < shortest - lead &&
    first[first.length - 1 - tail] === second[second.length - 1 - tail]
  ) {
    tail += 1;
  }
  return {
    before: first.slice(Math.max(0, lead - contextWords), lead).join(' '),
    removed: shown(first.slice(lead, first.length - tail)),
    added: shown(second.slice(lead, second.length - tail)),
    after: first.slice(first.length - tail, first.length - tail + contextWords).join(' '),
    moreBefore: lead > contextWords,
    moreAfter: tail > contextWords,
  };
}
