// The text filter of the planner search, written so that what the author types is matched as
// text and never read as filter syntax: the like wildcards `%` and `_` are escaped, the value is
// double-quoted inside the `or=(...)` list so that commas and parentheses stay in it, and its
// quotes and backslashes are escaped for that quoting.
//
// The service reads every `*` of a like pattern as "any text", with no escape for it, so a typed
// `*` goes out as `_` (any one character) and `literalMatch` then keeps only the rows that hold
// the typed text itself.

/** The like pattern that matches `term` anywhere in a text, every character literally. */
export function containsPattern(term: string): string {
  const escaped = [...term]
    .map((c) => {
      if (c === '\\' || c === '%' || c === '_') return `\\${c}`;
      if (c === '*') return '_';
      return c;
    })
    .join('');
  return `*${escaped}*`;
}

/** A value inside the `or=(...)` list, quoted so that `,` `(` `)` `.` and `"` stay in it. */
export function quotedValue(value: string): string {
  return `"${value.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
}

/** `a.ilike."*term*",b.ilike."*term*"`: any of the columns holds the term, ignoring case. */
export function anyColumnContains(columns: readonly string[], term: string): string {
  const value = quotedValue(containsPattern(term));
  return columns.map((column) => `${column}.ilike.${value}`).join(',');
}

/** True when one of the texts holds `term`, ignoring case. */
export function literalMatch(texts: readonly (string | null | undefined)[], term: string): boolean {
  const wanted = term.toLowerCase();
  return texts.some((text) => text != null && text.toLowerCase().includes(wanted));
}
