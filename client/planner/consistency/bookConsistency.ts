// The book's consistency check over the shared cache: its four inputs read together (an input
// that cannot be read counts as empty, so the other checks still run), the result kept for a
// minute, and the per-book flag that hides the overview's card.

import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { defineRecord, localStore } from '../../core';
import { plannerKeys } from '../plannerKeys';
import {
  checkBook,
  type CheckedCharacter,
  type CheckedEvent,
  type CheckedLocation,
  type CheckedScene,
} from './bookChecks';

const characters = defineRecord<'book_characters', CheckedCharacter>({
  table: 'book_characters',
  parentKey: 'book_id',
  select: 'id,name,relationships',
});
const locations = defineRecord<'book_locations', CheckedLocation>({
  table: 'book_locations',
  parentKey: 'book_id',
  select: 'id,name,description',
});
const events = defineRecord<'timeline_events', CheckedEvent & { scope: string }>({
  table: 'timeline_events',
  parentKey: 'book_id',
  select: 'id,title,sort_key,event_date,scope',
  order: [{ column: 'sort_key' }, { column: 'created_at' }],
});
const outlineItems = defineRecord<'book_outline_items', CheckedScene & { item_type: string }>({
  table: 'book_outline_items',
  parentKey: 'book_id',
  select: 'id,location_id,item_type',
});

async function readOrEmpty<Row>(read: Promise<Row[]>): Promise<Row[]> {
  try {
    return await read;
  } catch {
    return [];
  }
}

async function runChecks(bookId: string) {
  const [characterRows, locationRows, eventRows, itemRows] = await Promise.all([
    readOrEmpty(characters.list(bookId)),
    readOrEmpty(locations.list(bookId)),
    readOrEmpty(events.list(bookId)),
    readOrEmpty(outlineItems.list(bookId)),
  ]);
  return checkBook({
    characters: characterRows,
    locations: locationRows,
    events: eventRows.filter((event) => event.scope === 'book'),
    scenes: itemRows.filter((item) => item.item_type === 'scene'),
  });
}

export function useBookConsistency(bookId: string) {
  return useQuery({
    queryKey: plannerKeys.consistency(bookId),
    queryFn: () => runChecks(bookId),
    staleTime: 60_000,
  });
}

/** Whether the author hid the overview's card for this book; once hidden it stays hidden. */
export function useConsistencyHidden(bookId: string): [boolean, () => void] {
  const key = `consistency-hidden-${bookId}`;
  const [hidden, setHidden] = useState(() => localStore.get(key) === 'true');
  return [
    hidden,
    () => {
      localStore.set(key, 'true');
      setHidden(true);
    },
  ];
}
