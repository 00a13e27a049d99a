// What the analytics screen reads besides the book: the book's writing sessions and the status
// of every section in its chapters.

import { useQuery } from '@tanstack/react-query';
import { backendClient } from '../core';
import type { WritingSession } from './analyticsFormulas';

async function bookSessions(bookId: string): Promise<WritingSession[]> {
  const { data, error } = await backendClient()
    .from('writing_sessions')
    .select('started_at,words_written')
    .eq('book_id', bookId)
    .order('started_at');
  if (error) throw error;
  return data as WritingSession[];
}

async function bookSectionStatuses(bookId: string): Promise<(string | null)[]> {
  const chapters = await backendClient().from('chapters').select('id').eq('book_id', bookId);
  if (chapters.error) throw chapters.error;
  const chapterIds = (chapters.data as { id: string }[]).map((chapter) => chapter.id);
  if (chapterIds.length === 0) return [];
  const sections = await backendClient()
    .from('sections')
    .select('status')
    .in('chapter_id', chapterIds);
  if (sections.error) throw sections.error;
  return (sections.data as { status: string | null }[]).map((section) => section.status);
}

export function useBookSessions(bookId: string) {
  return useQuery({
    queryKey: ['progress', 'sessions', bookId],
    queryFn: () => bookSessions(bookId),
  });
}

export function useBookSectionStatuses(bookId: string) {
  return useQuery({
    queryKey: ['progress', 'section-statuses', bookId],
    queryFn: () => bookSectionStatuses(bookId),
  });
}
