// The record types the outline reads and writes: outline items, a scene's cast, and the book's
// locations its scenes choose from (its characters are the planner's one character list).

import { defineRecord, type Tables } from '../../core';
import { plannerKeys } from '../plannerKeys';

export type OutlineItem = Tables<'book_outline_items'>;

export const outlineItemRecord = defineRecord<'book_outline_items', OutlineItem>({
  table: 'book_outline_items',
  parentKey: 'book_id',
  order: [{ column: 'order_index' }],
  listKey: plannerKeys.outline,
  notFound: 'Outline item not found',
});

/** A character of a scene's cast, or a location a scene may take place in; series copies are marked. */
export interface CharacterChoice {
  id: string;
  name: string;
  series_character_id: string | null;
}

export interface LocationChoice {
  id: string;
  name: string;
  series_location_id: string | null;
}

export const locationChoiceRecord = defineRecord<'book_locations', LocationChoice>({
  table: 'book_locations',
  parentKey: 'book_id',
  select: 'id,name,series_location_id',
  order: [{ column: 'name' }],
  listKey: plannerKeys.locations,
});

export interface CastMember {
  id: string;
  outline_item_id: string;
  character_id: string;
  book_characters: CharacterChoice | null;
}

export const sceneCastRecord = defineRecord<'book_scene_characters', CastMember>({
  table: 'book_scene_characters',
  parentKey: 'outline_item_id',
  select: 'id,outline_item_id,character_id,book_characters(id,name,series_character_id)',
  listKey: plannerKeys.sceneCast,
});
