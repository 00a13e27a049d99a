// When the open section's text is kept as a snapshot: on request, and by itself when the text
// passes another 250-word mark, when 13 minutes have passed since the last snapshot, and when
// the author leaves the section. Knows nothing of the editor or the backend service: it is
// handed a reader of the current text, a store and a clock.

import { isEmptyDocument } from '../wordCount';
import type { SectionText } from '../pendingSaves';

export const checkIntervalMs = 60_000;
export const snapshotAgeMs = 13 * 60_000;
export const wordMark = 250;

export type SnapshotType = 'manual' | 'auto';
/** "skipped": there was nothing to keep (no text, or an automatic one equal to the last). */
export type SnapshotResult = 'taken' | 'skipped' | 'failed';

export interface SnapshotClock {
  now(): number;
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(timer: unknown): void;
}

export interface SnapshotTrackerOptions {
  /** Stores the snapshot; throws when it could not. */
  store: (text: SectionText, type: SnapshotType) => Promise<void>;
  clock: SnapshotClock;
  /** A snapshot was stored; `previousMark` is the last snapshot's 250-word mark. */
  onTaken?: (type: SnapshotType, text: SectionText, previousMark: number) => void;
  onFailed?: (error: unknown) => void;
}

/** The 250-word mark of a count: floor(count ÷ 250) × 250. */
export function markOf(wordCount: number): number {
  return Math.floor(wordCount / wordMark) * wordMark;
}

export class SnapshotTracker {
  private last: { html: string; wordCount: number; at: number } | null = null;
  private timer: unknown = null;

  constructor(
    private readonly readText: () => SectionText,
    private readonly options: SnapshotTrackerOptions,
  ) {}

  /** The section's stored text was loaded: it counts as the last snapshot. */
  start(stored: SectionText): void {
    this.stop();
    this.last = { ...stored, at: this.options.clock.now() };
    this.timer = this.options.clock.setInterval(() => this.check(), checkIntervalMs);
  }

  stop(): void {
    if (this.timer !== null) this.options.clock.clearInterval(this.timer);
    this.timer = null;
  }

  /** The word count changed: a new 250-word mark takes a snapshot. */
  countChanged(text: SectionText): void {
    if (this.last === null || text.html === this.last.html) return;
    if (this.passedMark(text.wordCount)) void this.take('auto', text);
  }

  /** Leaving the section keeps what it holds now. */
  leave(): Promise<SnapshotResult> {
    this.stop();
    return this.take('auto', this.readText());
  }

  /** Stores `text` (by default the current text) as a snapshot of the given type. */
  async take(type: SnapshotType, text: SectionText = this.readText()): Promise<SnapshotResult> {
    if (isEmptyDocument(text.html)) return 'skipped';
    if (type === 'auto' && this.last !== null && text.html === this.last.html) return 'skipped';
    const previousMark = markOf(this.last?.wordCount ?? 0);
    try {
      await this.options.store(text, type);
    } catch (error) {
      this.options.onFailed?.(error);
      return 'failed';
    }
    this.last = { ...text, at: this.options.clock.now() };
    this.options.onTaken?.(type, text, previousMark);
    return 'taken';
  }

  private passedMark(wordCount: number): boolean {
    const mark = markOf(wordCount);
    return mark >= wordMark && mark > markOf(this.last?.wordCount ?? 0);
  }

  private check(): void {
    if (this.last === null) return;
    const text = this.readText();
    if (text.html === this.last.html) return;
    const old = this.options.clock.now() - this.last.at >= snapshotAgeMs;
    if (old || this.passedMark(text.wordCount)) void this.take('auto', text);
  }
}
