// The text filter of the planner search, written so that what the author types is matched as
// text and never read as filter syntax: the like wildcards `%`, `_` and `*` (the service's
// spelling of `%`) and the backslash are escaped, the value is double-quoted inside the
// `or=(...)` list so that commas and parentheses stay in it, and its quotes and backslashes are
// escaped for that quoting.

/** The like pattern that matches `term` anywhere in a text, every character literally. */
export function containsPattern(term: string): string {
  return `*${term.replace(/[\\%_*]/g, (c) => `\\${c}`)}*`;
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
