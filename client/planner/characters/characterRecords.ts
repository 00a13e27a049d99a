// The record types of the characters section: the book's characters, their relationships, the
// groups and their members, the templates, and a series character's link row to a book.

import { defineRecord, type Tables } from '../../core';
import { plannerKeys } from '../plannerKeys';
import type { BookCharacterRow, SeriesCharacterRow, SeriesLink } from './characterList';

export const bookCharacterRecord = defineRecord<'book_characters', BookCharacterRow>({
  table: 'book_characters',
  parentKey: 'book_id',
  order: [{ column: 'created_at', ascending: false }],
  rowKey: (id) => ['book_characters', 'row', id],
  notFound: 'Character not found',
});

export const seriesCharacterRecord = defineRecord<'series_characters', SeriesCharacterRow>({
  table: 'series_characters',
  parentKey: 'series_id',
  order: [{ column: 'created_at', ascending: false }],
});

export const seriesLinkRecord = defineRecord<'book_series_character_overrides', SeriesLink>({
  table: 'book_series_character_overrides',
  parentKey: 'book_id',
  select: 'id,series_character_id,is_on_stage,book_notes',
});

export type Relationship = Tables<'character_relationships'>;

export const relationshipRecord = defineRecord<'character_relationships', Relationship>({
  table: 'character_relationships',
  parentKey: 'character_a',
  order: [{ column: 'created_at', ascending: false }],
});

export type CharacterGroup = Tables<'character_groups'>;

export const groupRecord = defineRecord<'character_groups', CharacterGroup>({
  table: 'character_groups',
  parentKey: 'book_id',
  order: [{ column: 'created_at', ascending: false }],
  listKey: plannerKeys.characterGroups,
});

export interface GroupMember {
  id: string;
  group_id: string;
  character_id: string;
  role: string | null;
  book_characters: { id: string; name: string; role: string | null } | null;
}

export const groupMemberRecord = defineRecord<'character_group_members', GroupMember>({
  table: 'character_group_members',
  parentKey: 'group_id',
  select: 'id,group_id,character_id,role,book_characters(id,name,role)',
  order: [{ column: 'created_at', ascending: false }],
  listKey: plannerKeys.groupMembers,
});

export type CharacterTemplate = Tables<'character_templates'>;
