// The words written since a baseline: each section's growth over its baseline count, never
// negative, so deleting text in one section never cancels writing in another.

/** Section id to word count, as stored in the day's row. */
export type Baseline = Record<string, number>;

export interface SectionCount {
  bookId: string;
  wordCount: number;
}

/** Section id to its book and present word count. */
export type CurrentCounts = Map<string, SectionCount>;

export interface NewWords {
  total: number;
  /** Book id to the words written in it; only books with a positive figure. */
  breakdown: Record<string, number>;
}

export function newWordsSince(baseline: Baseline, current: CurrentCounts): NewWords {
  const breakdown: Record<string, number> = {};
  let total = 0;
  for (const [sectionId, { bookId, wordCount }] of current) {
    // A section created after the baseline was taken grew from nothing.
    const growth = Math.max(0, wordCount - (baseline[sectionId] ?? 0));
    if (growth === 0) continue;
    breakdown[bookId] = (breakdown[bookId] ?? 0) + growth;
    total += growth;
  }
  return { total, breakdown };
}

/** The baseline to store: every section's count at this moment. */
export function baselineOf(current: CurrentCounts): Baseline {
  const baseline: Baseline = {};
  for (const [sectionId, { wordCount }] of current) baseline[sectionId] = wordCount;
  return baseline;
}
