// Writing a reviewed manuscript as a new book: the book (through the create-book service), its
// chapters in one request, then its sections in bounded batches. The writes are separate
// requests, so a failure part-way removes the book it made (the service deletes its chapters and
// sections with it), and an attempt keeps the book's id: a retry first removes whatever an
// earlier failed run could not, and never leaves two books.

import { fromTable, logger } from '../../core';
import type { Book } from '../service/bookRows';
import { bookRecord } from '../service/bookRecords';
import { createBook, CreationAttempt, type CreateBookInput } from '../service/createBook';
import { newRowId } from '../service/rowIds';
import { manuscriptWords, type ParsedChapter } from './parsedManuscript';

// Rows per request, as the manuscript's own saves batch them; the byte bound keeps a batch of
// long chapters well inside the service's request limit.
const sectionsPerBatch = 50;
const batchBytes = 4 * 1024 * 1024;

export interface ImportProgress {
  text: string;
  percent: number;
}

export interface ImportedBook {
  book: Book;
  chapterCount: number;
  sectionCount: number;
  totalWords: number;
}

export class ImportAttempt {
  readonly creation = new CreationAttempt();
  /** Rows of an earlier run that failed and could not be removed then. */
  leftover = false;
}

interface SectionRow {
  chapter_id: string;
  title: string;
  order_index: number;
  word_count: number;
  content: { html: string };
  status: 'draft';
}

function sectionBatches(rows: readonly SectionRow[]): SectionRow[][] {
  const batches: SectionRow[][] = [];
  let batch: SectionRow[] = [];
  let bytes = 0;
  for (const row of rows) {
    const size = row.content.html.length + row.title.length;
    if (batch.length > 0 && (batch.length === sectionsPerBatch || bytes + size > batchBytes)) {
      batches.push(batch);
      batch = [];
      bytes = 0;
    }
    batch.push(row);
    bytes += size;
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

async function insertRows(table: 'chapters' | 'sections', rows: readonly object[]) {
  const { error } = await fromTable(table).insert(rows);
  if (error) throw error;
}

/** Removes the book (and a series made for it) that a run of this attempt may have written. */
async function removeWritten(input: CreateBookInput, attempt: ImportAttempt): Promise<void> {
  await bookRecord.remove(attempt.creation.idFor('book'));
  if (input.createNewSeries !== undefined) {
    const { error } = await fromTable('series').delete().eq('id', attempt.creation.idFor('series'));
    if (error) throw error;
  }
}

async function writeBook(
  ownerId: string,
  input: CreateBookInput,
  chapters: readonly ParsedChapter[],
  attempt: ImportAttempt,
  onProgress: (progress: ImportProgress) => void,
): Promise<ImportedBook> {
  onProgress({ text: 'Creating book...', percent: 2 });
  const { book } = await createBook(ownerId, input, attempt.creation);

  onProgress({ text: `Importing ${chapters.length} chapters...`, percent: 5 });
  const chapterIds = chapters.map(() => newRowId());
  await insertRows(
    'chapters',
    chapters.map((chapter, index) => ({
      id: chapterIds[index],
      book_id: book.id,
      title: chapter.title,
      order_index: index + 1,
      status: 'draft',
    })),
  );

  onProgress({ text: 'Importing scenes & content...', percent: 10 });
  const rows = chapters.flatMap((chapter, chapterIndex) =>
    chapter.sections.map((section, index): SectionRow => ({
      chapter_id: chapterIds[chapterIndex] ?? '',
      title: section.title || `Scene ${index + 1}`,
      order_index: index + 1,
      word_count: section.wordCount,
      content: { html: section.htmlContent },
      status: 'draft',
    })),
  );
  const batches = sectionBatches(rows);
  for (const [index, batch] of batches.entries()) {
    await insertRows('sections', batch);
    onProgress({
      text: 'Importing scenes & content...',
      percent: 10 + Math.round(((index + 1) / batches.length) * 85),
    });
  }
  return {
    book,
    chapterCount: chapters.length,
    sectionCount: rows.length,
    totalWords: manuscriptWords(chapters),
  };
}

export async function importManuscript(
  ownerId: string | null,
  input: CreateBookInput,
  chapters: readonly ParsedChapter[],
  attempt: ImportAttempt,
  onProgress: (progress: ImportProgress) => void,
): Promise<ImportedBook> {
  onProgress({ text: 'Preparing book...', percent: 0 });
  if (ownerId === null) throw new Error('You must be logged in to import a manuscript.');
  if (attempt.leftover) {
    await removeWritten(input, attempt);
    attempt.leftover = false;
  }
  try {
    return await writeBook(ownerId, input, chapters, attempt, onProgress);
  } catch (error) {
    try {
      await removeWritten(input, attempt);
    } catch (removalError) {
      attempt.leftover = true;
      logger.error('Failed to remove the partly imported book:', removalError);
    }
    throw error;
  }
}
