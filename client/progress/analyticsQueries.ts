// What the analytics screen reads besides the book: the book's writing sessions and the status
// of every section in its chapters (the structure's own section list).

import { defineRecord, useRecords } from '../core';
import { useBookSections } from '../books';
import type { WritingSession } from './analyticsFormulas';

const writingSessionRecord = defineRecord<'writing_sessions', WritingSession>({
  table: 'writing_sessions',
  parentKey: 'book_id',
  select: 'started_at,words_written',
  order: [{ column: 'started_at' }],
  listKey: (bookId) => ['progress', 'sessions', bookId],
});

export function useBookSessions(bookId: string) {
  return useRecords(writingSessionRecord, bookId);
}

export function useBookSectionStatuses(bookId: string) {
  const sections = useBookSections(bookId);
  return { ...sections, data: sections.data?.map((section) => section.status) };
}
