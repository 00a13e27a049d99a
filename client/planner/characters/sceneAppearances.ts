// The scenes each character of a book appears in: as the point of view or in the cast, each
// scene once, in outline order; and the overview's table of them, one row per character.

import { useQuery } from '@tanstack/react-query';
import { answer, fromTable } from '../../core';
import { plannerKeys } from '../plannerKeys';
import type { CharacterEntry } from './characterList';

export interface SceneRef {
  id: string;
  title: string;
  order_index: number;
}

export type SceneWithPov = SceneRef & { pov_character_id: string | null };

export interface CastRow {
  outline_item_id: string;
  character_id: string;
}

/** The scenes of each book character row, given the scenes in outline order and their cast. */
export function appearancesOf(
  scenes: readonly SceneWithPov[],
  cast: readonly CastRow[],
): Map<string, SceneRef[]> {
  const castOf = new Map<string, Set<string>>();
  for (const row of cast) {
    const present = castOf.get(row.outline_item_id) ?? new Set();
    present.add(row.character_id);
    castOf.set(row.outline_item_id, present);
  }
  const appearances = new Map<string, SceneRef[]>();
  for (const scene of scenes) {
    const characters = new Set(castOf.get(scene.id));
    if (scene.pov_character_id !== null) characters.add(scene.pov_character_id);
    const ref = { id: scene.id, title: scene.title, order_index: scene.order_index };
    for (const character of characters) {
      appearances.set(character, [...(appearances.get(character) ?? []), ref]);
    }
  }
  return appearances;
}

export interface AppearanceRow {
  character: CharacterEntry;
  sceneCount: number;
  first: SceneRef | null;
  last: SceneRef | null;
}

/**
 * One row per character of the book. Scenes name book rows, so a series character appears
 * through its book copy; one without a copy has not been put in a scene yet.
 */
export function appearanceRows(
  characters: readonly CharacterEntry[],
  appearances: ReadonlyMap<string, readonly SceneRef[]>,
): AppearanceRow[] {
  return characters.map((character) => {
    const scenes = character.bookRowId === null ? [] : (appearances.get(character.bookRowId) ?? []);
    return {
      character,
      sceneCount: scenes.length,
      first: scenes[0] ?? null,
      last: scenes.at(-1) ?? null,
    };
  });
}

async function readAppearances(bookId: string): Promise<Map<string, SceneRef[]>> {
  const scenes = (await answer(
    fromTable('book_outline_items')
      .select('id,title,order_index,pov_character_id')
      .eq('book_id', bookId)
      .eq('item_type', 'scene')
      .order('order_index', { ascending: true }),
  )) as SceneWithPov[];
  const cast =
    scenes.length === 0
      ? []
      : ((await answer(
          fromTable('book_scene_characters')
            .select('outline_item_id,character_id')
            .in(
              'outline_item_id',
              scenes.map((scene) => scene.id),
            ),
        )) as CastRow[]);
  return appearancesOf(scenes, cast);
}

export function useSceneAppearances(bookId: string) {
  return useQuery({
    queryKey: [...plannerKeys.book(bookId), 'scene-appearances'],
    queryFn: () => readAppearances(bookId),
  });
}
