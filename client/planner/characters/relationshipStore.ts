// The relationships of a book's characters: read in two requests whatever their number (the
// book's characters, then every relationship whose first end is one of them; both ends are
// always in one book), and written with their ends resolved to book rows and stored smaller id
// first.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { answer, fromTable } from '../../core';
import { plannerKeys } from '../plannerKeys';
import type { CharacterEntry } from './characterList';
import { relationshipRecord, type Relationship } from './characterRecords';
import { bookRowFor } from './characterStore';
import { attemptWrite } from './writeAttempt';

/** A relationship's end as lists show it. */
export interface RelationshipEnd {
  id: string;
  name: string;
  image_url: string | null;
}

export interface RelationshipWithEnds extends Relationship {
  a: RelationshipEnd | null;
  b: RelationshipEnd | null;
}

export interface RelationshipFields {
  type: string;
  status: string;
  strength: number | null;
  notes: string | null;
}

async function readRelationships(bookId: string): Promise<RelationshipWithEnds[]> {
  const ends = (await answer(
    fromTable('book_characters').select('id,name,image_url').eq('book_id', bookId),
  )) as RelationshipEnd[];
  const endOf = new Map(ends.map((end) => [end.id, end]));
  const rows = await relationshipRecord.listUnder(ends.map((end) => end.id));
  return rows.map((row) => ({
    ...row,
    a: endOf.get(row.character_a) ?? null,
    b: endOf.get(row.character_b) ?? null,
  }));
}

export function useRelationships(bookId: string) {
  return useQuery({
    queryKey: plannerKeys.relationships(bookId),
    queryFn: () => readRelationships(bookId),
    enabled: bookId !== '',
  });
}

/** The relationships one character has, on either end. */
export function relationshipsOf(
  rows: readonly RelationshipWithEnds[],
  characterId: string,
): RelationshipWithEnds[] {
  return rows.filter((row) => row.character_a === characterId || row.character_b === characterId);
}

/** The other end of a relationship, seen from one character. */
export function otherEnd(row: RelationshipWithEnds, characterId: string): RelationshipEnd | null {
  return row.character_a === characterId ? row.b : row.a;
}

/** The pair in stored order: the smaller id (in text order) first. */
export function storedPair(one: string, other: string): [string, string] {
  return one < other ? [one, other] : [other, one];
}

export function useRelationshipWrites(bookId: string) {
  const queryClient = useQueryClient();
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: plannerKeys.book(bookId) }),
    [queryClient, bookId],
  );

  const attempt = useCallback(
    (work: () => Promise<unknown>, done: [string, string], fallback: string) =>
      attemptWrite(work, done, fallback, refresh),
    [refresh],
  );

  const create = useCallback(
    (one: CharacterEntry, other: CharacterEntry, fields: RelationshipFields) =>
      attempt(
        async () => {
          if (bookId === '') throw new Error('Book ID is required to create relationships');
          const [a, b] = storedPair(await bookRowFor(bookId, one), await bookRowFor(bookId, other));
          await relationshipRecord.insert({ character_a: a, character_b: b, ...fields });
        },
        ['Relationship created', 'The relationship has been added successfully'],
        'Failed to create relationship',
      ),
    [attempt, bookId],
  );
  const update = useCallback(
    (id: string, fields: RelationshipFields) =>
      attempt(
        () => relationshipRecord.update(id, fields),
        ['Relationship updated', 'The relationship has been updated successfully'],
        'Failed to update relationship',
      ),
    [attempt],
  );
  const remove = useCallback(
    (id: string) =>
      attempt(
        () => relationshipRecord.remove(id),
        ['Relationship deleted', 'The relationship has been removed'],
        'Failed to delete relationship',
      ),
    [attempt],
  );
  return { create, update, remove };
}
