// Saved filter combinations of a planner section, per user: those made for the open book and
// those made for every book. The service shows a user only their own presets.

import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import {
  answer,
  defineRecord,
  fromTable,
  toast,
  useAuth,
  type Json,
  type Tables,
} from '../../core';
import { showFailure } from '../failureNotice';
import { plannerKeys } from '../plannerKeys';
import { quotedValue } from '../search/searchFilter';

export type FilterPreset = Tables<'planner_filter_presets'>;
export type FilterValues = Record<string, string>;

export const filterPresetRecord = defineRecord<'planner_filter_presets', FilterPreset>({
  table: 'planner_filter_presets',
  parentKey: 'user_id',
  order: [{ column: 'created_at', ascending: false }],
});

/** A preset's stored filters as field → value; anything else in the JSON is ignored. */
export function presetValues(filters: Json): FilterValues {
  const values: FilterValues = {};
  if (typeof filters !== 'object' || filters === null || Array.isArray(filters)) return values;
  for (const [field, value] of Object.entries(filters)) {
    if (typeof value === 'string') values[field] = value;
  }
  return values;
}

export function useFilterPresets(bookId: string, section: string) {
  const { user } = useAuth();
  const userId = user?.id ?? '';
  return useQuery({
    queryKey: plannerKeys.presets(userId, bookId, section),
    queryFn: async () =>
      (await answer(
        fromTable('planner_filter_presets')
          .select('*')
          .eq('user_id', userId)
          .eq('section', section)
          .or(`book_id.is.null,book_id.eq.${quotedValue(bookId)}`)
          .order('created_at', { ascending: false }),
      )) as FilterPreset[],
    enabled: userId !== '' && bookId !== '',
  });
}

export function usePresetWrites(bookId: string, section: string) {
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const refresh = () =>
    queryClient.invalidateQueries({
      queryKey: plannerKeys.presets(user?.id ?? '', bookId, section),
    });
  const save = useMutation({
    retry: false,
    mutationFn: async ({ name, filters }: { name: string; filters: FilterValues }) => {
      if (user === null) throw new Error('Not authenticated');
      return filterPresetRecord.insert({
        user_id: user.id,
        book_id: bookId,
        section,
        name,
        filters,
      });
    },
    onSuccess: () => {
      toast({
        title: 'Filter preset saved',
        description: 'Your filter preset has been saved successfully',
      });
      void refresh();
    },
    onError: (error) => showFailure(error, 'Failed to save filter preset'),
  });
  const remove = useMutation({
    retry: false,
    mutationFn: (id: string) => filterPresetRecord.remove(id),
    onSuccess: () => {
      toast({ title: 'Filter preset deleted', description: 'Your filter preset has been deleted' });
      void refresh();
    },
    onError: (error) => showFailure(error, 'Failed to delete filter preset'),
  });
  return { save, remove };
}
