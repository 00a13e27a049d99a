// Creating a book: its series, the book row and, for fiction, the rows of a genre template.
// These are separate writes, so a creation is an attempt with ids fixed up front: running the
// same attempt again (after a lost answer or an error) finds the rows already made instead of
// making a second book. Template rows that cannot be written are reported, not fatal: the book
// exists and is what the author asked for.

import { fromTable, logger, type TableName } from '../../core';
import type { GenreTemplate } from './genreTemplates';
import { bookService } from './bookService';
import { bookRecord } from './bookRecords';
import type { Book, BookType } from './bookRows';
import { isDuplicateKey, newRowId } from './rowIds';

export interface CreateBookInput {
  title: string;
  author?: string;
  bookType: BookType;
  seriesId?: string;
  createNewSeries?: { name: string };
  applyTemplate?: GenreTemplate;
}

export interface CreatedBook {
  book: Book;
  /** Names of the template rows that could not be written. */
  missingTemplateItems: string[];
}

/** The ids one creation writes under; reuse it to retry that creation. */
export class CreationAttempt {
  private readonly ids = new Map<string, string>();

  constructor(private readonly newId: () => string = newRowId) {}

  idFor(key: string): string {
    let id = this.ids.get(key);
    if (id === undefined) {
      id = this.newId();
      this.ids.set(key, id);
    }
    return id;
  }
}

const blankToNull = (text: string): string | null => (text.trim() === '' ? null : text);

/** Inserts a row under its planned id; a row already there from an earlier run counts as done. */
async function insertOnce(
  table: TableName,
  row: { id: string } & Record<string, unknown>,
): Promise<void> {
  const { error } = await fromTable(table).insert(row);
  if (error && !isDuplicateKey(error)) throw error;
}

async function seriesPlacement(
  ownerId: string,
  input: CreateBookInput,
  attempt: CreationAttempt,
): Promise<{ series_id: string | null; series_order: number | null }> {
  if (input.createNewSeries !== undefined) {
    const id = attempt.idFor('series');
    await insertOnce('series', { id, user_id: ownerId, name: input.createNewSeries.name });
    return { series_id: id, series_order: 1 };
  }
  if (input.seriesId !== undefined) {
    const highest = await bookService.getMaxSeriesOrder(input.seriesId);
    return { series_id: input.seriesId, series_order: highest + 1 };
  }
  return { series_id: null, series_order: null };
}

/** Templates hold fiction planner rows only; a non-fiction book ignores any choice. */
function chosenTemplate(input: CreateBookInput): GenreTemplate | null {
  return input.bookType === 'fiction' ? (input.applyTemplate ?? null) : null;
}

async function insertBook(
  ownerId: string,
  input: CreateBookInput,
  attempt: CreationAttempt,
): Promise<Book> {
  const id = attempt.idFor('book');
  const placement = await seriesPlacement(ownerId, input, attempt);
  try {
    return await bookRecord.insert({
      id,
      user_id: ownerId,
      title: input.title,
      author: input.author ? input.author : null,
      book_type: input.bookType,
      // The template's genre is the book's, as its settings show it.
      genre: chosenTemplate(input)?.genre ?? null,
      status: 'planning',
      ...placement,
    });
  } catch (error) {
    if (!isDuplicateKey(error as { code?: string })) throw error;
  }
  return bookRecord.get(id);
}

interface TemplateRow {
  table: TableName;
  key: string;
  label: string;
  failureLog: string;
  values: Record<string, string | null>;
}

function templateRows(template: GenreTemplate): TemplateRow[] {
  return [
    ...template.characters.map((character, index) => ({
      table: 'book_characters' as const,
      key: `character:${index}`,
      label: `${character.role} (Template)`,
      failureLog: 'Error creating character from template:',
      values: {
        name: `${character.role} (Template)`,
        role: blankToNull(character.role),
        archetype: blankToNull(character.archetype),
        goals: blankToNull(character.goals),
        motivations: blankToNull(character.motivations),
        flaws: blankToNull(character.flaws),
        personality: blankToNull(character.personality),
      },
    })),
    ...template.arcs.map((arc, index) => ({
      table: 'book_plot_arcs' as const,
      key: `arc:${index}`,
      label: arc.name,
      failureLog: 'Error creating arc from template:',
      values: {
        name: arc.name,
        arc_type: arc.type,
        description: arc.description,
        theme: null,
        central_question: null,
      },
    })),
    ...template.locations.map((location, index) => ({
      table: 'book_locations' as const,
      key: `location:${index}`,
      label: location.name,
      failureLog: 'Error creating location from template:',
      values: {
        name: location.name,
        location_type: location.type,
        description: location.description,
      },
    })),
  ];
}

/** Writes the template's rows one by one; returns the labels of those that failed. */
async function applyTemplate(
  bookId: string,
  template: GenreTemplate,
  attempt: CreationAttempt,
): Promise<string[]> {
  const missing: string[] = [];
  for (const row of templateRows(template)) {
    try {
      await insertOnce(row.table, { id: attempt.idFor(row.key), book_id: bookId, ...row.values });
    } catch (error) {
      logger.error(row.failureLog, error);
      missing.push(row.label);
    }
  }
  return missing;
}

export async function createBook(
  ownerId: string,
  input: CreateBookInput,
  attempt: CreationAttempt,
): Promise<CreatedBook> {
  const book = await insertBook(ownerId, input, attempt);
  const template = chosenTemplate(input);
  const missingTemplateItems =
    template !== null ? await applyTemplate(book.id, template, attempt) : [];
  return { book, missingTemplateItems };
}
