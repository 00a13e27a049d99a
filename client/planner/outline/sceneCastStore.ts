// A scene's cast: adding characters (a pair already there is not written again, and still
// counts as added) and removing one, each with its notice; the cast list and the planner's
// counts are read again afterwards.

import { useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { answer, fromTable, toast } from '../../core';
import { showFailure } from '../failureNotice';
import { plannerKeys } from '../plannerKeys';
import { sceneCastRecord } from './outlineRecords';

export function useSceneCast(sceneId: string) {
  const queryClient = useQueryClient();
  const refresh = useCallback(
    () => queryClient.invalidateQueries({ queryKey: plannerKeys.sceneCast(sceneId) }),
    [queryClient, sceneId],
  );

  const add = useCallback(
    async (characterIds: readonly string[]) => {
      for (const characterId of characterIds) {
        try {
          const present = (await answer(
            fromTable('book_scene_characters')
              .select('id')
              .eq('outline_item_id', sceneId)
              .eq('character_id', characterId),
          )) as unknown[];
          if (present.length === 0) {
            await sceneCastRecord.insert({ outline_item_id: sceneId, character_id: characterId });
          }
          toast({ title: 'Character added', description: 'Character has been added to the scene' });
        } catch (error) {
          showFailure(error, 'Failed to add character to scene');
        }
      }
      await refresh();
    },
    [sceneId, refresh],
  );

  const remove = useCallback(
    async (characterId: string) => {
      try {
        await answer(
          fromTable('book_scene_characters')
            .delete()
            .eq('outline_item_id', sceneId)
            .eq('character_id', characterId),
        );
        toast({
          title: 'Character removed',
          description: 'Character has been removed from the scene',
        });
      } catch (error) {
        showFailure(error, 'Failed to remove character from scene');
      }
      await refresh();
    },
    [sceneId, refresh],
  );

  return { add, remove };
}
