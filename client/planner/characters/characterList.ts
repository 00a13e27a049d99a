// The one list of a book's characters that every view and picker of the planner shows: the
// book's own characters and the series characters that appear in the book, and apart from them
// the series characters the book does not use. A series character is in the book when its link
// row says it is on stage, or when the book holds a copy of it and no link row says otherwise;
// whatever is not in the book is among the others, so none is ever out of reach, and none is
// listed twice.

import type { Tables } from '../../core';

export type BookCharacterRow = Tables<'book_characters'>;
export type SeriesCharacterRow = Tables<'series_characters'>;

/** A series character's link to one book ("appears in this book") with its book notes. */
export interface SeriesLink {
  id: string;
  series_character_id: string;
  is_on_stage: boolean;
  book_notes: string | null;
}

export const characterTexts = [
  'role',
  'archetype',
  'age',
  'occupation',
  'general_notes',
  'appearance',
  'personality',
  'goals',
  'motivations',
  'flaws',
  'backstory',
  'relationships',
  'internal_conflict',
  'external_conflict',
  'stakes_if_fail',
  'secrets',
] as const;

export type CharacterText = (typeof characterTexts)[number];

export type CharacterFields = {
  name: string;
  image_url: string | null;
  ai_summary: string | null;
} & {
  [text in CharacterText]: string | null;
};

export interface CharacterEntry extends CharacterFields {
  /** The book row's id when the book holds one, else the series character's. */
  id: string;
  /** The book's row: the character itself, or the copy of a series character; null when none yet. */
  bookRowId: string | null;
  seriesCharacterId: string | null;
  /** A series character's link row to this book, when it has one. */
  link: SeriesLink | null;
  created_at: string;
}

export interface CharacterList {
  /** The book's characters and its series characters, sorted by name. */
  inBook: CharacterEntry[];
  /** The series characters the book does not use. */
  otherSeries: CharacterEntry[];
}

function fieldsOf(row: CharacterFields): CharacterFields {
  const fields = { name: row.name, image_url: row.image_url, ai_summary: row.ai_summary };
  return Object.assign(
    fields,
    Object.fromEntries(characterTexts.map((text) => [text, row[text]])),
  ) as CharacterFields;
}

const byName = (a: CharacterEntry, b: CharacterEntry) =>
  a.name.localeCompare(b.name, undefined, { sensitivity: 'base' });

export function mergeCharacterList(
  bookRows: readonly BookCharacterRow[],
  links: readonly SeriesLink[],
  seriesRows: readonly SeriesCharacterRow[],
): CharacterList {
  const copyOf = new Map<string, BookCharacterRow>();
  for (const row of bookRows) {
    if (row.series_character_id !== null) copyOf.set(row.series_character_id, row);
  }
  const linkOf = new Map(links.map((link) => [link.series_character_id, link]));

  const seriesEntry = (series: SeriesCharacterRow): CharacterEntry => {
    const copy = copyOf.get(series.id) ?? null;
    return {
      ...fieldsOf(series),
      id: copy?.id ?? series.id,
      bookRowId: copy?.id ?? null,
      seriesCharacterId: series.id,
      link: linkOf.get(series.id) ?? null,
      created_at: series.created_at,
    };
  };
  const inBookSeries = (series: SeriesCharacterRow) => {
    const link = linkOf.get(series.id);
    return link === undefined ? copyOf.has(series.id) : link.is_on_stage;
  };

  const known = new Set(seriesRows.map((series) => series.id));
  // A copy whose series character is gone (or hidden) still belongs to the book, with its own fields.
  const orphanCopies: CharacterEntry[] = bookRows
    .filter((row) => row.series_character_id !== null && !known.has(row.series_character_id))
    .filter((row) => linkOf.get(row.series_character_id ?? '')?.is_on_stage !== false)
    .map((row) => ({
      ...fieldsOf(row),
      id: row.id,
      bookRowId: row.id,
      seriesCharacterId: row.series_character_id,
      link: linkOf.get(row.series_character_id ?? '') ?? null,
      created_at: row.created_at,
    }));
  const bookOnly: CharacterEntry[] = bookRows
    .filter((row) => row.series_character_id === null)
    .map((row) => ({
      ...fieldsOf(row),
      id: row.id,
      bookRowId: row.id,
      seriesCharacterId: null,
      link: null,
      created_at: row.created_at,
    }));

  return {
    inBook: [
      ...seriesRows.filter(inBookSeries).map(seriesEntry),
      ...orphanCopies,
      ...bookOnly,
    ].sort(byName),
    otherSeries: seriesRows.filter((series) => !inBookSeries(series)).map(seriesEntry),
  };
}

/** The entry a list id or a book row id stands for. */
export function entryFor(
  characters: readonly CharacterEntry[],
  id: string,
): CharacterEntry | undefined {
  return characters.find((character) => character.id === id || character.bookRowId === id);
}

export const isSeriesEntry = (entry: CharacterEntry) => entry.seriesCharacterId !== null;

/** The search of the cards: the text anywhere in the name, role, archetype, goals or personality. */
export function matchesSearch(entry: CharacterEntry, text: string): boolean {
  const wanted = text.trim().toLowerCase();
  if (wanted === '') return true;
  return [entry.name, entry.role, entry.archetype, entry.goals, entry.personality].some(
    (value) => value !== null && value.toLowerCase().includes(wanted),
  );
}

/** The distinct non-empty values of a field in the list, sorted: the options of its filter. */
export function valuesOf(
  entries: readonly CharacterEntry[],
  field: 'role' | 'archetype',
): string[] {
  const values = new Set<string>();
  for (const entry of entries) {
    const value = entry[field];
    if (value !== null && value.trim() !== '') values.add(value);
  }
  return [...values].sort((a, b) => a.localeCompare(b));
}
