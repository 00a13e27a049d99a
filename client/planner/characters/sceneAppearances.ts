// The scenes each character of a book appears in: as the point of view or in the cast, each
// scene once, in outline order.

import { useQuery } from '@tanstack/react-query';
import { answer, fromTable } from '../../core';
import { plannerKeys } from '../plannerKeys';

export interface SceneRef {
  id: string;
  title: string;
  order_index: number;
}

async function readAppearances(bookId: string): Promise<Map<string, SceneRef[]>> {
  const scenes = (await answer(
    fromTable('book_outline_items')
      .select('id,title,order_index,pov_character_id')
      .eq('book_id', bookId)
      .eq('item_type', 'scene')
      .order('order_index', { ascending: true }),
  )) as (SceneRef & { pov_character_id: string | null })[];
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
        )) as { outline_item_id: string; character_id: string }[]);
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

export function useSceneAppearances(bookId: string) {
  return useQuery({
    queryKey: [...plannerKeys.book(bookId), 'scene-appearances'],
    queryFn: () => readAppearances(bookId),
  });
}
