// Today's words of one author: the day's baseline, loaded or taken once, and the updates that
// store the growth over it. One refresh runs at a time; requests made meanwhile fold into one
// more. Until a baseline is known nothing is written, so a failed start can never count the
// whole library as today's writing: tracking stays not ready and the next request retries.

import { logger } from '../core';
import type { DailyCountStore } from './dailyCountStore';
import { baselineOf, newWordsSince, type Baseline } from './newWords';
import { referenceDay } from './referenceDay';

export interface TrackingState {
  ready: boolean;
  todayWords: number;
}

/** A figure older than this is refreshed by the periodic check. */
export const staleAfterMs = 30_000;

function isBaseline(value: unknown): value is Baseline {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export class DailyTracker {
  private day: string | null = null;
  private baseline: Baseline | null = null;
  private lastUpdateAt = -Infinity;
  private current: TrackingState = { ready: false, todayWords: 0 };
  private startFailure: unknown = null;
  private readonly listeners = new Set<() => void>();
  private draining: Promise<void> | null = null;
  private wanted = false;

  constructor(
    private readonly store: DailyCountStore,
    private readonly userId: string,
  ) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  state = (): TrackingState => this.current;

  /** Why the last start failed, or null; a failed start stays not ready until a request. */
  failure = (): unknown => this.startFailure;

  /** Starts tracking when it is not ready yet, otherwise stores the figure anew. */
  request(): Promise<void> {
    this.wanted = true;
    this.draining ??= this.drain();
    return this.draining;
  }

  /** The periodic check: retries a failed start, refreshes a figure gone stale. */
  tick(): Promise<void> {
    if (this.current.ready && Date.now() - this.lastUpdateAt < staleAfterMs) {
      return this.draining ?? Promise.resolve();
    }
    return this.request();
  }

  private async drain(): Promise<void> {
    while (this.wanted) {
      this.wanted = false;
      if (this.baseline === null) await this.start();
      else await this.update();
    }
    this.draining = null;
  }

  private async start(): Promise<void> {
    const today = referenceDay(new Date());
    try {
      const row = await this.store.readDay(this.userId, today);
      let baseline: Baseline;
      let todayWords = 0;
      if (row !== null) {
        baseline = isBaseline(row.baseline_word_counts)
          ? row.baseline_word_counts
          : baselineOf(await this.store.currentCounts(this.userId));
        todayWords = row.words_written ?? 0;
      } else {
        baseline = baselineOf(await this.store.currentCounts(this.userId));
        await this.store.insertDay(this.userId, today, baseline);
      }
      this.day = today;
      this.baseline = baseline;
      this.lastUpdateAt = Date.now();
      this.startFailure = null;
      this.publish({ ready: true, todayWords });
    } catch (error) {
      logger.error('Error initializing daily tracking:', error);
      this.day = null;
      this.baseline = null;
      this.startFailure = error;
      this.publish({ ready: false, todayWords: 0 });
    }
  }

  private async update(): Promise<void> {
    const today = referenceDay(new Date());
    if (today !== this.day || this.baseline === null) {
      await this.start();
      return;
    }
    const baseline = this.baseline;
    try {
      const words = newWordsSince(baseline, await this.store.currentCounts(this.userId));
      await this.store.writeDay(this.userId, today, words, baseline);
      this.lastUpdateAt = Date.now();
      this.publish({ ready: true, todayWords: words.total });
    } catch (error) {
      logger.error('Error updating daily record:', error);
    }
  }

  private publish(next: TrackingState): void {
    this.current = next;
    this.listeners.forEach((listener) => listener());
  }
}
