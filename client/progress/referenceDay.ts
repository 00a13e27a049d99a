// The day a daily word count belongs to: the calendar date in New York, for every author
// wherever they are, so that all of an author's devices agree on when a day ends.

const newYorkDate = new Intl.DateTimeFormat('en-US', {
  timeZone: 'America/New_York',
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
});

/** The reference day of a moment, as YYYY-MM-DD. */
export function referenceDay(at: Date): string {
  const parts = Object.fromEntries(
    newYorkDate.formatToParts(at).map((part) => [part.type, part.value]),
  );
  return `${parts.year}-${parts.month}-${parts.day}`;
}
