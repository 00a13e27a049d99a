// The review dialog's import: the writes with their progress, the notice, the analytics events
// and the refresh of every list the new book appears in.

import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { analytics, formatCount, logger, toast, useAuth } from '../../core';
import type { Book } from '../service/bookRows';
import type { CreateBookInput } from '../service/createBook';
import { ImportAttempt, importManuscript, type ImportProgress } from './importManuscript';
import type { ParsedChapter } from './parsedManuscript';

export function useImportManuscript(onImported: (book: Book) => void) {
  const { user } = useAuth();
  const queryClient = useQueryClient();
  const attempt = useRef(new ImportAttempt());
  const [progress, setProgress] = useState<ImportProgress | null>(null);

  const run = async (input: CreateBookInput, chapters: readonly ParsedChapter[]) => {
    try {
      const imported = await importManuscript(
        user?.id ?? null,
        input,
        chapters,
        attempt.current,
        setProgress,
      );
      setProgress({ text: 'Finalizing writing workspace...', percent: 100 });
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: ['books'] }),
        queryClient.invalidateQueries({ queryKey: ['series'] }),
        queryClient.invalidateQueries({ queryKey: ['planner', imported.book.id] }),
      ]);
      const seriesLinked = input.seriesId !== undefined || input.createNewSeries !== undefined;
      analytics().track('manuscript_imported', {
        book_type: input.bookType,
        chapter_count: imported.chapterCount,
        section_count: imported.sectionCount,
        total_words: imported.totalWords,
        series_linked: seriesLinked,
      });
      if (imported.book.metadata?.is_first_project === true) {
        analytics().track('first_manuscript_created', { creation_method: 'import' });
      }
      toast({
        title: 'Manuscript imported!',
        description: `"${imported.book.title}" created with ${imported.chapterCount} chapters (${formatCount(imported.totalWords)} words).`,
      });
      attempt.current = new ImportAttempt();
      onImported(imported.book);
    } catch (error) {
      logger.error('Failed to import manuscript:', error);
      toast({
        title: 'Import failed',
        description:
          (error as { message?: string }).message ||
          'An unexpected error occurred while importing your manuscript.',
        variant: 'destructive',
      });
    } finally {
      setProgress(null);
    }
  };

  return { run, progress, importing: progress !== null };
}
