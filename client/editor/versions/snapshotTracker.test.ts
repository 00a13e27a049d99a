import { beforeEach, describe, expect, it } from 'vitest';
import {
  checkIntervalMs,
  SnapshotTracker,
  type SnapshotClock,
  type SnapshotType,
} from './snapshotTracker';
import type { SectionText } from '../pendingSaves';

/** A clock that moves only when told, running its interval as time passes. */
class FakeClock implements SnapshotClock {
  time = 0;
  private timers = new Map<number, { run: () => void; every: number; next: number }>();
  private lastId = 0;
  now = () => this.time;
  setInterval = (run: () => void, ms: number) => {
    this.lastId += 1;
    this.timers.set(this.lastId, { run, every: ms, next: this.time + ms });
    return this.lastId;
  };
  clearInterval = (timer: unknown) => {
    this.timers.delete(timer as number);
  };
  advance(ms: number) {
    const end = this.time + ms;
    for (;;) {
      const due = [...this.timers.values()].filter((t) => t.next <= end);
      if (due.length === 0) break;
      const first = due.reduce((a, b) => (a.next <= b.next ? a : b));
      this.time = first.next;
      first.next += first.every;
      first.run();
    }
    this.time = end;
  }
}

function words(count: number): SectionText {
  return { html: `<p>${'word '.repeat(count).trim()}</p>`, wordCount: count };
}

let clock: FakeClock;
let current: SectionText;
let stored: { type: SnapshotType; wordCount: number }[];
let failing: boolean;
let tracker: SnapshotTracker;

beforeEach(() => {
  clock = new FakeClock();
  current = words(100);
  stored = [];
  failing = false;
  tracker = new SnapshotTracker(() => current, {
    clock,
    store: async (text, type) => {
      if (failing) throw new Error('no connection');
      stored.push({ type, wordCount: text.wordCount });
    },
  });
  tracker.start(current);
});

async function settle() {
  await Promise.resolve();
  await Promise.resolve();
}

describe('automatic snapshots', () => {
  it.each([
    { case: 'passing the 250 mark', counts: [200, 249, 250], taken: [250] },
    { case: 'below the first mark', counts: [120, 200, 249], taken: [] },
    { case: 'each new mark once', counts: [260, 300, 499, 500, 510], taken: [260, 500] },
    { case: 'falling back under a mark and back', counts: [260, 240, 255], taken: [260] },
  ])('on a count change: $case', async ({ counts, taken }) => {
    for (const count of counts) {
      current = words(count);
      tracker.countChanged(current);
      await settle();
    }
    expect(stored.map((s) => s.wordCount)).toEqual(taken);
  });

  it('every minute, once 13 minutes have passed since the last and the text changed', async () => {
    clock.advance(12 * checkIntervalMs);
    current = words(110);
    clock.advance(checkIntervalMs - 1);
    await settle();
    expect(stored).toEqual([]);
    clock.advance(1);
    await settle();
    expect(stored).toEqual([{ type: 'auto', wordCount: 110 }]);
    // Nothing new written: the next checks take nothing.
    clock.advance(30 * checkIntervalMs);
    await settle();
    expect(stored).toHaveLength(1);
  });

  it('when leaving, unless the text is empty or unchanged, and the timer stops', async () => {
    expect(await tracker.leave()).toBe('skipped');
    tracker.start(current);
    current = words(120);
    expect(await tracker.leave()).toBe('taken');
    tracker.start(current);
    current = { html: '<p></p>', wordCount: 0 };
    expect(await tracker.leave()).toBe('skipped');
    clock.advance(60 * checkIntervalMs);
    await settle();
    expect(stored).toEqual([{ type: 'auto', wordCount: 120 }]);
  });
});

describe('manual snapshots', () => {
  it('are kept even when the text equals the last snapshot, never when empty', async () => {
    expect(await tracker.take('manual')).toBe('taken');
    expect(await tracker.take('manual')).toBe('taken');
    expect(await tracker.take('auto')).toBe('skipped');
    expect(await tracker.take('manual', { html: '', wordCount: 0 })).toBe('skipped');
    expect(stored.map((s) => s.type)).toEqual(['manual', 'manual']);
  });

  it('report a failure and leave the last snapshot as it was', async () => {
    failing = true;
    current = words(130);
    expect(await tracker.take('manual')).toBe('failed');
    failing = false;
    // The failed text still counts as not kept: leaving keeps it.
    expect(await tracker.leave()).toBe('taken');
    expect(stored).toEqual([{ type: 'auto', wordCount: 130 }]);
  });
});
