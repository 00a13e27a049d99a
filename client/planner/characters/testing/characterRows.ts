// Character rows for the section's tests: a book's character (or its copy of a series
// character) and a series character, every text empty.

import type { BookCharacterRow, SeriesCharacterRow } from '../characterList';

const blank = {
  role: null,
  archetype: null,
  age: null,
  occupation: null,
  general_notes: null,
  appearance: null,
  personality: null,
  goals: null,
  motivations: null,
  flaws: null,
  backstory: null,
  relationships: null,
  internal_conflict: null,
  external_conflict: null,
  stakes_if_fail: null,
  secrets: null,
  image_url: null,
  ai_summary: null,
  metadata: {},
  created_at: '2026-01-01T00:00:00Z',
};

export function makeBookCharacter(
  id: string,
  name: string,
  seriesId: string | null = null,
): BookCharacterRow {
  return { ...blank, id, name, book_id: 'book', series_character_id: seriesId };
}

export function makeSeriesCharacter(id: string, name: string): SeriesCharacterRow {
  return { ...blank, id, name, series_id: 'series' };
}
