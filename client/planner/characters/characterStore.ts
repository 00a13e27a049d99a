// The book's characters as the planner reads and writes them: the merged list (one read per
// book, shared by every view and picker), saving a book or series character, taking a series
// character off the book's stage, deleting a character, and the book row a chosen entry stands
// for. A picture a write drops is removed by the backend service once no character shows it.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { answer, fromTable } from '../../core';
import { isDuplicateKey, type Book } from '../../books';
import { plannerKeys } from '../plannerKeys';
import {
  characterTexts,
  mergeCharacterList,
  type CharacterEntry,
  type CharacterFields,
  type CharacterList,
} from './characterList';
import { bookCharacterRecord, seriesCharacterRecord, seriesLinkRecord } from './characterRecords';
import { attemptWrite } from './writeAttempt';

async function readCharacterList(bookId: string, seriesId: string | null): Promise<CharacterList> {
  const [rows, links, series] = await Promise.all([
    bookCharacterRecord.list(bookId),
    seriesId === null ? [] : seriesLinkRecord.list(bookId),
    seriesId === null ? [] : seriesCharacterRecord.list(seriesId),
  ]);
  return mergeCharacterList(rows, links, series);
}

export function useCharacterList(book: Pick<Book, 'id' | 'series_id'>) {
  return useQuery({
    queryKey: plannerKeys.characterList(book.id),
    queryFn: () => readCharacterList(book.id, book.series_id),
    enabled: book.id !== '',
  });
}

/** The series character's fields a book copy starts with. */
function copiedFields(entry: CharacterEntry) {
  return {
    name: entry.name,
    image_url: entry.image_url,
    ai_summary: entry.ai_summary,
    ...Object.fromEntries(characterTexts.map((text) => [text, entry[text]])),
  };
}

/**
 * The book row a chosen entry stands for: its own row, or the book's copy of a series
 * character, made when the book has none. The service keeps one copy per series character and
 * book, so a copy made meanwhile elsewhere is read back instead.
 */
export async function bookRowFor(bookId: string, entry: CharacterEntry): Promise<string> {
  if (entry.bookRowId !== null) return entry.bookRowId;
  const seriesId = entry.seriesCharacterId;
  if (seriesId === null) throw new Error(`Character ${entry.id} not found in book_characters`);
  const { data, error } = await fromTable('book_characters')
    .insert({ book_id: bookId, series_character_id: seriesId, ...copiedFields(entry) })
    .select('id')
    .single();
  if (error === null) return (data as { id: string }).id;
  if (!isDuplicateKey(error)) {
    throw new Error(`Failed to create book_character entry: ${error.message || 'Unknown error'}`);
  }
  const existing = (await answer(
    fromTable('book_characters')
      .select('id')
      .eq('book_id', bookId)
      .eq('series_character_id', seriesId)
      .single(),
  )) as { id: string };
  return existing.id;
}

export function useCharacterWrites(book: Pick<Book, 'id' | 'series_id'>) {
  const queryClient = useQueryClient();
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: plannerKeys.book(book.id) }),
    [queryClient, book.id],
  );

  /** A series character's presence in the book, kept on its link row (made when missing). */
  const setOnStage = useCallback(
    async (entry: CharacterEntry, onStage: boolean, bookNotes?: string | null) => {
      const seriesId = entry.seriesCharacterId;
      if (seriesId === null) return;
      const changes = {
        is_on_stage: onStage,
        ...(bookNotes === undefined ? {} : { book_notes: bookNotes }),
      };
      if (entry.link !== null) {
        await seriesLinkRecord.update(entry.link.id, changes);
      } else {
        await seriesLinkRecord.insert({
          book_id: book.id,
          series_character_id: seriesId,
          ...changes,
        });
      }
    },
    [book.id],
  );

  /** Saves a new or edited character; true when saved. */
  const save = useCallback(
    (fields: CharacterFields, editing: CharacterEntry | null, asSeries: boolean) =>
      attemptWrite(
        async () => {
          if (editing === null && asSeries && book.series_id !== null) {
            const series = await seriesCharacterRecord.insert({
              ...fields,
              series_id: book.series_id,
            });
            await seriesLinkRecord.insert({
              book_id: book.id,
              series_character_id: series.id,
              is_on_stage: true,
            });
          } else if (editing === null) {
            await bookCharacterRecord.insert({ ...fields, book_id: book.id });
          } else if (editing.seriesCharacterId !== null) {
            await seriesCharacterRecord.update(editing.seriesCharacterId, fields);
            // Copies follow their series character; the service leaves that to its editors.
            await answer(
              fromTable('book_characters')
                .update(fields)
                .eq('series_character_id', editing.seriesCharacterId),
            );
          } else {
            await bookCharacterRecord.update(editing.id, fields);
          }
        },
        editing === null
          ? ['Character created', 'Your character has been added successfully']
          : ['Character updated', 'Your character has been updated successfully'],
        editing === null ? 'Failed to create character' : 'Failed to update character',
        refresh,
      ),
    [book.id, book.series_id, refresh],
  );

  /** Deletes a book's character, or takes a series character off this book; true when done. */
  const remove = useCallback(
    (entry: CharacterEntry) =>
      entry.seriesCharacterId !== null
        ? attemptWrite(
            () => setOnStage(entry, false),
            ['Character removed', 'Series character has been removed from this book'],
            'Failed to remove character from book',
            refresh,
          )
        : attemptWrite(
            () => bookCharacterRecord.remove(entry.id),
            ['Character deleted', 'Your character has been removed'],
            'Failed to delete character',
            refresh,
          ),
    [setOnStage, refresh],
  );

  /** Puts a series character (back) on the book's stage. */
  const addToBook = useCallback(
    (entry: CharacterEntry) =>
      attemptWrite(
        () => setOnStage(entry, true),
        ['Character added', 'Series character has been added to this book'],
        'Failed to add character to book',
        refresh,
      ),
    [setOnStage, refresh],
  );

  /** The book notes of a series character and whether it appears in this book. */
  const saveBookNotes = useCallback(
    (entry: CharacterEntry, onStage: boolean, notes: string) =>
      attemptWrite(
        () => setOnStage(entry, onStage, notes.trim() === '' ? null : notes),
        ['Notes saved', 'Book-specific notes have been saved'],
        'Failed to save notes',
        refresh,
      ),
    [setOnStage, refresh],
  );

  return { save, remove, addToBook, saveBookNotes };
}
