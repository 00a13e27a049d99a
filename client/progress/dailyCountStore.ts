// The author's daily word count rows and the present word counts of every section of their
// own books, read and written through the backend service. Not the arithmetic or the timing.

import { backendClient } from '../core';
import type { Baseline, CurrentCounts, NewWords } from './newWords';

export interface StoredDay {
  words_written: number | null;
  baseline_word_counts: unknown;
}

export interface DailyCountStore {
  readDay(userId: string, date: string): Promise<StoredDay | null>;
  insertDay(userId: string, date: string, baseline: Baseline): Promise<void>;
  writeDay(userId: string, date: string, words: NewWords, baseline: Baseline): Promise<void>;
  /** Every section of the books the author owns; shared books are someone else's figure. */
  currentCounts(userId: string): Promise<CurrentCounts>;
}

export const dailyCountStore: DailyCountStore = {
  async readDay(userId, date) {
    const { data, error } = await backendClient()
      .from('daily_word_counts')
      .select('words_written,baseline_word_counts')
      .eq('user_id', userId)
      .eq('date', date)
      .maybeSingle();
    if (error) throw error;
    return data as StoredDay | null;
  },

  async insertDay(userId, date, baseline) {
    const { error } = await backendClient().from('daily_word_counts').insert({
      user_id: userId,
      date,
      words_written: 0,
      baseline_word_counts: baseline,
      book_breakdown: {},
    });
    if (error) throw error;
  },

  async writeDay(userId, date, words, baseline) {
    const { error } = await backendClient().from('daily_word_counts').upsert(
      {
        user_id: userId,
        date,
        words_written: words.total,
        baseline_word_counts: baseline,
        book_breakdown: words.breakdown,
      },
      { onConflict: 'user_id,date' },
    );
    if (error) throw error;
  },

  async currentCounts(userId) {
    const counts: CurrentCounts = new Map();
    const books = await backendClient().from('books').select('id').eq('user_id', userId);
    if (books.error) throw books.error;
    const bookIds = (books.data as { id: string }[]).map((book) => book.id);
    if (bookIds.length === 0) return counts;
    const chapters = await backendClient()
      .from('chapters')
      .select('id,book_id')
      .in('book_id', bookIds);
    if (chapters.error) throw chapters.error;
    const bookOfChapter = new Map(
      (chapters.data as { id: string; book_id: string }[]).map((c) => [c.id, c.book_id]),
    );
    if (bookOfChapter.size === 0) return counts;
    const sections = await backendClient()
      .from('sections')
      .select('id,chapter_id,word_count')
      .in('chapter_id', [...bookOfChapter.keys()]);
    if (sections.error) throw sections.error;
    for (const row of sections.data as {
      id: string;
      chapter_id: string;
      word_count: number | null;
    }[]) {
      const bookId = bookOfChapter.get(row.chapter_id);
      if (bookId !== undefined) counts.set(row.id, { bookId, wordCount: row.word_count ?? 0 });
    }
    return counts;
  },
};
