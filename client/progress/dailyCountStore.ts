// The author's daily word count rows and the present word counts of every section of their
// own books, read and written through the backend service. Not the arithmetic or the timing.

import { bookRecord, chapterRecord, sectionListingRecord } from '../books';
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
    return data;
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
    const books = await bookRecord.list(userId);
    const chapters = await chapterRecord.listUnder(books.map((book) => book.id));
    const bookOfChapter = new Map(chapters.map((chapter) => [chapter.id, chapter.book_id]));
    const sections = await sectionListingRecord.listUnder([...bookOfChapter.keys()]);
    for (const section of sections) {
      const bookId = bookOfChapter.get(section.chapter_id);
      if (bookId !== undefined) counts.set(section.id, { bookId, wordCount: section.word_count });
    }
    return counts;
  },
};
