// The query hooks of every record type: a parent's list, one row, saving and deleting, each
// keeping the shared cache true afterwards. Screens add only what is particular to them (the
// toasts they show, other keys a write changes) through the options.

import {
  useMutation,
  useQuery,
  useQueryClient,
  type QueryClient,
  type QueryKey,
} from '@tanstack/react-query';
import type { InsertOf, RecordType, TableName, UpdateOf } from './defineRecord';
import { withoutRow } from './listCache';

/** `readOnEveryVisit`: a screen that mounts the list reads it again even when it is cached. */
export function useRecords<T extends TableName, Row>(
  type: RecordType<T, Row>,
  parentId: string,
  options: { enabled?: boolean; readOnEveryVisit?: boolean } = {},
) {
  return useQuery({
    queryKey: type.keys.list(parentId),
    queryFn: () => type.list(parentId),
    enabled: parentId !== '' && (options.enabled ?? true),
    refetchOnMount: options.readOnEveryVisit === true ? 'always' : true,
  });
}

export function useRecord<T extends TableName, Row>(type: RecordType<T, Row>, id: string) {
  return useQuery({
    queryKey: type.keys.row(id),
    queryFn: () => type.get(id),
    enabled: id !== '',
  });
}

export interface RecordWriteOptions<Result> {
  /** The parent whose list the write changes. */
  parentId?: string;
  /** Other cached queries the write changes (a book's totals, another list). */
  alsoChanges?: readonly QueryKey[];
  onDone?: (result: Result) => void;
  onFailed?: (error: Error) => void;
}

async function refreshAfterWrite(
  queryClient: QueryClient,
  keys: readonly QueryKey[],
): Promise<void> {
  await Promise.all(keys.map((queryKey) => queryClient.invalidateQueries({ queryKey })));
}

function changedKeys<T extends TableName, Row>(
  type: RecordType<T, Row>,
  options: Pick<RecordWriteOptions<never>, 'parentId' | 'alsoChanges'>,
): QueryKey[] {
  return [
    ...(options.parentId === undefined ? [] : [type.keys.list(options.parentId)]),
    ...(options.alsoChanges ?? []),
  ];
}

export type RecordSave<T extends TableName> =
  { id: string; changes: UpdateOf<T> } | { id?: undefined; changes: InsertOf<T> };

/** Inserts without an id, updates with one; the saved row replaces the cached one. */
export function useSaveRecord<T extends TableName, Row extends { id: string }>(
  type: RecordType<T, Row>,
  options: RecordWriteOptions<Row> = {},
) {
  const queryClient = useQueryClient();
  return useMutation({
    // A write is never repeated behind the author's back: an insert could land twice.
    retry: false,
    mutationFn: (save: RecordSave<T>) =>
      save.id === undefined ? type.insert(save.changes) : type.update(save.id, save.changes),
    onSuccess: (row) => {
      queryClient.setQueryData(type.keys.row(row.id), row);
      // The save is done once the service holds it; the lists catch up behind it.
      void refreshAfterWrite(queryClient, changedKeys(type, options));
      options.onDone?.(row);
    },
    onError: (error) => options.onFailed?.(error),
  });
}

/** The row leaves its cached list at once and comes back if the service refuses. */
export function useDeleteRecord<T extends TableName, Row extends { id: string }>(
  type: RecordType<T, Row>,
  options: RecordWriteOptions<string> = {},
) {
  const queryClient = useQueryClient();
  const listKey = options.parentId === undefined ? null : type.keys.list(options.parentId);
  return useMutation({
    retry: false,
    mutationFn: async (id: string) => {
      await type.remove(id);
      return id;
    },
    onMutate: async (id) => {
      if (listKey === null) return { before: undefined };
      await queryClient.cancelQueries({ queryKey: listKey });
      const before = queryClient.getQueryData<Row[]>(listKey);
      if (before !== undefined) queryClient.setQueryData(listKey, withoutRow(before, id));
      return { before };
    },
    onError: (error, _id, context) => {
      if (listKey !== null && context?.before !== undefined) {
        queryClient.setQueryData(listKey, context.before);
      }
      options.onFailed?.(error);
    },
    onSuccess: (id) => {
      queryClient.removeQueries({ queryKey: type.keys.row(id), exact: true });
      options.onDone?.(id);
    },
    onSettled: () => void refreshAfterWrite(queryClient, changedKeys(type, options)),
  });
}
