// Word progress of a book or a manuscript node.

/** 0 without a goal, else words ÷ target as a percentage, capped at 100. */
export function progressPercent(words: number, target: number): number {
  if (target <= 0) return 0;
  return Math.min((words / target) * 100, 100);
}

/** Whole numbers in the user's locale. */
export function formatCount(value: number): string {
  return value.toLocaleString();
}

/** What a number field holds; anything that does not parse counts as 0. */
export function parseCount(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) || value < 0 ? 0 : value;
}

function shortCount(value: number): string {
  return value < 1000 ? formatCount(value) : `${Math.round(value / 1000)}k`;
}

/**
 * "1,200 / 2,000 words", or "1,200 words" without a goal; `short` rounds thousands for narrow
 * screens ("12k / 80k", "74 words").
 */
export function wordFigure(words: number, target: number, short = false): string {
  const count = short ? shortCount : formatCount;
  if (target <= 0) return `${count(words)} words`;
  return short ? `${count(words)} / ${count(target)}` : `${count(words)} / ${count(target)} words`;
}
