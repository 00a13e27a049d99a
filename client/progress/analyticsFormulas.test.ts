import { describe, expect, test } from 'vitest';
import {
  completionEstimate,
  dailyWords,
  daysWrittenThisWeek,
  progressPercent,
  statusSlices,
  timeOfDay,
  type WritingSession,
} from './analyticsFormulas';

// Local times, so that the cases hold in any time zone.
const now = new Date(2026, 0, 20, 10, 0);
const at = (month: number, day: number, hour = 9, minute = 0, words = 100): WritingSession => ({
  started_at: new Date(2026, month, day, hour, minute).toISOString(),
  words_written: words,
});

describe('analytics figures', () => {
  test.each([
    { name: 'no target', current: 500, target: 0, expected: 0 },
    { name: 'rounded share', current: 1, target: 3, expected: 33 },
    { name: 'past the target', current: 1200, target: 1000, expected: 100 },
  ])('progress percent: $name', ({ current, target, expected }) => {
    expect(progressPercent(current, target)).toBe(expected);
  });

  test('weekly consistency counts distinct local days from six days ago to today', () => {
    const eightDays = Array.from({ length: 8 }, (_, i) => at(0, 20 - i, 0, 5));
    expect(daysWrittenThisWeek(eightDays, now)).toBe(7);
    expect(daysWrittenThisWeek([at(0, 20, 8), at(0, 20, 22), at(0, 14, 0, 1)], now)).toBe(2);
  });

  test.each([
    { name: 'no recent sessions', sessions: [at(0, 20 - 31)], current: 0, target: 1000 },
    { name: 'past the target', sessions: [at(0, 19, 9, 0, 3000)], current: 5000, target: 4000 },
    {
      name: 'an average that rounds to 0',
      sessions: [at(0, 19, 9, 0, 14)],
      current: 0,
      target: 10,
    },
  ])('no estimate: $name', ({ sessions, current, target }) => {
    expect(completionEstimate(sessions, current, target, now)).toBeNull();
  });

  test('the estimate divides by 30 days and rounds the days left up', () => {
    // 3,000 words over the window: 100 a day; 1,050 left needs 11 days.
    const sessions = [at(0, 19, 9, 0, 1000), at(0, 2, 9, 0, 2000), at(0, 20 - 40, 9, 0, 9999)];
    expect(completionEstimate(sessions, 950, 2000, now)).toEqual({
      date: 'Jan 31, 2026',
      averageWordsPerDay: 100,
    });
  });

  test('the daily chart has 30 labelled days ending today, sessions summed per day', () => {
    const days = dailyWords([at(0, 20, 8, 0, 5), at(0, 20, 9, 0, 7), at(0, 18, 9, 0, 4)], now);
    expect(days).toHaveLength(30);
    expect(days[0]).toEqual({ label: 'Dec 22', words: 0 });
    expect(days.slice(-3)).toEqual([
      { label: 'Jan 18', words: 4 },
      { label: 'Jan 19', words: 0 },
      { label: 'Jan 20', words: 12 },
    ]);
  });

  test('status slices in status order, a missing status as a draft', () => {
    expect(statusSlices(['completed', null, 'draft', 'ready_for_edit'])).toEqual([
      { status: 'draft', label: 'Draft: 50%', count: 2, colour: expect.any(String) },
      {
        status: 'ready_for_edit',
        label: 'Ready for Edit: 25%',
        count: 1,
        colour: expect.any(String),
      },
      { status: 'completed', label: 'Completed: 25%', count: 1, colour: expect.any(String) },
    ]);
    expect(statusSlices([])).toEqual([]);
  });

  test('time of day buckets by starting hour, scaled to the largest', () => {
    const buckets = timeOfDay([at(0, 3, 23, 30, 40), at(0, 4, 5, 59, 10), at(0, 5, 6, 0, 25)]);
    expect(buckets.map((b) => [b.label, b.words, b.share])).toEqual([
      ['Morning (6am-12pm)', 25, 0.5],
      ['Afternoon (12pm-6pm)', 0, 0],
      ['Evening (6pm-10pm)', 0, 0],
      ['Night (10pm-6am)', 50, 1],
    ]);
    expect(timeOfDay([]).every((b) => b.share === 0)).toBe(true);
  });
});
