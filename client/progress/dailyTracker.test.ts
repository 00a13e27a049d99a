import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { DailyCountStore, StoredDay } from './dailyCountStore';
import { DailyTracker, staleAfterMs } from './dailyTracker';
import type { Baseline, CurrentCounts, NewWords } from './newWords';
import { referenceDay } from './referenceDay';

interface StoredRow extends StoredDay {
  book_breakdown: Record<string, number>;
}

/** The author's rows and sections as the backend service would hold them. */
class MemoryStore implements DailyCountStore {
  rows = new Map<string, StoredRow>();
  sections = new Map<string, number>();
  failing = false;
  writes = 0;

  private check(): void {
    if (this.failing) throw new Error('service unreachable');
  }
  async readDay(_userId: string, date: string) {
    this.check();
    return this.rows.get(date) ?? null;
  }
  async insertDay(_userId: string, date: string, baseline: Baseline) {
    this.check();
    this.writes += 1;
    this.rows.set(date, { words_written: 0, baseline_word_counts: baseline, book_breakdown: {} });
  }
  async writeDay(_userId: string, date: string, words: NewWords, baseline: Baseline) {
    this.check();
    this.writes += 1;
    this.rows.set(date, {
      words_written: words.total,
      baseline_word_counts: baseline,
      book_breakdown: words.breakdown,
    });
  }
  async currentCounts(): Promise<CurrentCounts> {
    this.check();
    return new Map(
      [...this.sections].map(([id, wordCount]) => [id, { bookId: 'book', wordCount }]),
    );
  }
}

let store: MemoryStore;
let tracker: DailyTracker;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-01-10T15:00:00Z'));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  store = new MemoryStore();
  store.sections = new Map([
    ['s1', 1000],
    ['s2', 2000],
  ]);
  tracker = new DailyTracker(store, 'author');
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the reference day', () => {
  test.each([
    {
      name: 'winter, just before midnight in New York',
      at: '2026-01-11T04:59:59Z',
      day: '2026-01-10',
    },
    { name: 'winter, midnight in New York', at: '2026-01-11T05:00:00Z', day: '2026-01-11' },
    {
      name: 'summer, just before midnight in New York',
      at: '2026-07-01T03:59:59Z',
      day: '2026-06-30',
    },
    { name: 'summer, midnight in New York', at: '2026-07-01T04:00:00Z', day: '2026-07-01' },
  ])('$name', ({ at, day }) => {
    expect(referenceDay(new Date(at))).toBe(day);
  });
});

describe('daily tracking', () => {
  test('the first opening of a day stores the baseline; updates store growth over it', async () => {
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: true, todayWords: 0 });
    expect(store.rows.get('2026-01-10')?.baseline_word_counts).toEqual({ s1: 1000, s2: 2000 });

    store.sections.set('s1', 1300);
    store.sections.set('s2', 1900);
    store.sections.set('s3', 50);
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: true, todayWords: 350 });
    expect(store.rows.get('2026-01-10')).toMatchObject({
      words_written: 350,
      baseline_word_counts: { s1: 1000, s2: 2000 },
      book_breakdown: { book: 350 },
    });
  });

  test('a later opening reuses the stored baseline and figure', async () => {
    store.rows.set('2026-01-10', {
      words_written: 80,
      baseline_word_counts: { s1: 900, s2: 2000 },
      book_breakdown: { book: 80 },
    });
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: true, todayWords: 80 });
    await tracker.request();
    expect(tracker.state().todayWords).toBe(100);
  });

  test('a failed start writes nothing, stays not ready and the retry takes a fresh baseline', async () => {
    store.failing = true;
    await tracker.request();
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: false, todayWords: 0 });
    expect(store.writes).toBe(0);

    store.failing = false;
    await tracker.tick();
    await tracker.request();
    // The library's 3,000 words were there before; none of them are today's.
    expect(tracker.state()).toEqual({ ready: true, todayWords: 0 });
    expect(store.rows.get('2026-01-10')?.baseline_word_counts).toEqual({ s1: 1000, s2: 2000 });
  });

  test('a failed start is told, so the screen can offer a retry, and forgotten once one works', async () => {
    store.failing = true;
    await tracker.request();
    expect(tracker.failure()).toEqual(new Error('service unreachable'));

    store.failing = false;
    await tracker.request();
    expect(tracker.failure()).toBeNull();
    expect(tracker.state().ready).toBe(true);
  });

  test('a failed update keeps the last figure and the baseline', async () => {
    await tracker.request();
    store.sections.set('s1', 1010);
    await tracker.request();
    store.failing = true;
    store.sections.set('s1', 1500);
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: true, todayWords: 10 });
    store.failing = false;
    await tracker.request();
    expect(tracker.state().todayWords).toBe(500);
  });

  test('at midnight in New York the next update starts the new day from 0', async () => {
    vi.setSystemTime(new Date('2026-01-11T04:59:00Z'));
    await tracker.request();
    store.sections.set('s1', 1200);
    await tracker.request();
    expect(tracker.state().todayWords).toBe(200);

    vi.setSystemTime(new Date('2026-01-11T05:00:01Z'));
    await tracker.request();
    expect(tracker.state()).toEqual({ ready: true, todayWords: 0 });
    expect(store.rows.get('2026-01-11')?.baseline_word_counts).toEqual({ s1: 1200, s2: 2000 });
    expect(store.rows.get('2026-01-10')?.words_written).toBe(200);
  });

  test('the periodic check refreshes only a figure older than 30 s', async () => {
    await tracker.request();
    const writes = store.writes;
    await tracker.tick();
    expect(store.writes).toBe(writes);
    vi.advanceTimersByTime(staleAfterMs);
    await tracker.tick();
    expect(store.writes).toBe(writes + 1);
  });
});
