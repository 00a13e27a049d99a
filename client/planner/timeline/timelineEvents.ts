// The book's own timeline events as the outline and the overview list them (the timeline's own
// view comes later): by sort key, then by creation. Events of the book's series are not listed.

import { defineRecord, useRecords, type Tables } from '../../core';

export type TimelineEvent = Pick<
  Tables<'timeline_events'>,
  'id' | 'title' | 'event_date' | 'description' | 'scope' | 'outline_item_id' | 'book_id'
>;

const columns = 'id,title,event_date,description,scope,outline_item_id,book_id';
const inTimelineOrder = [{ column: 'sort_key' }, { column: 'created_at' }] as const;

const bookEventRecord = defineRecord<'timeline_events', TimelineEvent>({
  table: 'timeline_events',
  parentKey: 'book_id',
  select: columns,
  order: inTimelineOrder,
  listKey: (bookId) => ['planner', bookId, 'timeline'],
});

const sceneEventRecord = defineRecord<'timeline_events', TimelineEvent>({
  table: 'timeline_events',
  parentKey: 'outline_item_id',
  select: columns,
  order: inTimelineOrder,
  listKey: (sceneId) => ['planner-scene-timeline', sceneId],
});

function bookScoped(query: { data?: TimelineEvent[] }): TimelineEvent[] {
  return (query.data ?? []).filter((event) => event.scope === 'book');
}

export function useBookEvents(bookId: string) {
  const query = useRecords(bookEventRecord, bookId);
  return { query, events: bookScoped(query) };
}

export function useSceneEvents(sceneId: string) {
  const query = useRecords(sceneEventRecord, sceneId);
  return { query, events: bookScoped(query) };
}
