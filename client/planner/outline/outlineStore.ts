// The outline of one book over the shared cache: its list and tree, and the writes the outline
// view makes (create at a position, update, delete, move), each with its notice and followed by
// a fresh read of the list and of the planner's counts.

import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo } from 'react';
import { toast, useRecords, withMoves, type InsertOf, type UpdateOf } from '../../core';
import { showFailure } from '../failureNotice';
import { plannerKeys } from '../plannerKeys';
import { editorImportStages, type Manuscript } from './editorImport';
import { outlineItemRecord, type OutlineItem } from './outlineRecords';
import {
  buildOutlineTree,
  insertPlacement,
  siblingsUnder,
  type InsertPosition,
  type OrderWrite,
} from './outlineTree';

export function useOutline(bookId: string) {
  const list = useRecords(outlineItemRecord, bookId);
  const tree = useMemo(() => buildOutlineTree(list.data ?? []), [list.data]);
  return { list, items: list.data ?? [], tree };
}

export type NewOutlineItem = Omit<InsertOf<'book_outline_items'>, 'order_index'>;

export function useOutlineWrites(bookId: string) {
  const queryClient = useQueryClient();
  const listKey = outlineItemRecord.keys.list(bookId);

  const refresh = useCallback(
    () =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: listKey }),
        queryClient.invalidateQueries({ queryKey: plannerKeys.counts(bookId) }),
      ]),
    [queryClient, listKey, bookId],
  );

  const current = useCallback(
    () => queryClient.getQueryData<OutlineItem[]>(listKey) ?? [],
    [queryClient, listKey],
  );

  /** Resolves to the new row, or null after the failure was shown. */
  const create = useCallback(
    async (item: NewOutlineItem, position: InsertPosition): Promise<OutlineItem | null> => {
      const siblings = siblingsUnder(current(), item.parent_id ?? null);
      const placement = insertPlacement(siblings, position);
      // Room is made first; a raise that fails only leaves two siblings sharing a number.
      await Promise.allSettled(
        placement.raises.map((raise) =>
          outlineItemRecord.update(raise.id, { order_index: raise.order_index }),
        ),
      );
      try {
        const created = await outlineItemRecord.insert({
          ...item,
          order_index: placement.order_index,
        });
        toast({
          title: 'Outline item created',
          description: 'Your outline item has been added successfully',
        });
        return created;
      } catch (error) {
        showFailure(error, 'Failed to create outline item');
        return null;
      } finally {
        await refresh();
      }
    },
    [current, refresh],
  );

  const update = useCallback(
    async (id: string, changes: UpdateOf<'book_outline_items'>, quiet = false) => {
      try {
        const saved = await outlineItemRecord.update(id, changes);
        if (!quiet) {
          toast({
            title: 'Outline item updated',
            description: 'Your outline item has been updated successfully',
          });
        }
        return saved;
      } catch (error) {
        showFailure(error, 'Failed to update outline item');
        return null;
      } finally {
        await refresh();
      }
    },
    [refresh],
  );

  const remove = useCallback(
    async (id: string) => {
      try {
        await outlineItemRecord.remove(id);
        toast({ title: 'Outline item deleted', description: 'Your outline item has been removed' });
        return true;
      } catch (error) {
        showFailure(error, 'Failed to delete outline item');
        return false;
      } finally {
        await refresh();
      }
    },
    [refresh],
  );

  /** The tree shows the new order at once; the writes go out together. */
  const move = useCallback(
    async (writes: readonly OrderWrite[]) => {
      queryClient.setQueryData<OutlineItem[]>(listKey, (rows) =>
        rows === undefined
          ? rows
          : withMoves(
              rows,
              writes.map((write) => ({
                id: write.id,
                order: write.order_index,
                parentId: write.parent_id,
              })),
              { order: 'order_index', parent: 'parent_id' },
            ),
      );
      const results = await Promise.allSettled(
        writes.map((write) =>
          outlineItemRecord.update(write.id, {
            order_index: write.order_index,
            ...(write.parent_id === undefined ? {} : { parent_id: write.parent_id }),
          }),
        ),
      );
      const refused = results.find((result) => result.status === 'rejected');
      if (refused !== undefined) showFailure(refused.reason, 'Failed to reorder outline item');
      await refresh();
    },
    [queryClient, listKey, refresh],
  );

  /**
   * Adds the manuscript's structure to the outline, each stage in one request. Items already
   * inserted stay when a later stage fails.
   */
  const importFromEditor = useCallback(
    async (manuscript: Manuscript, fiction: boolean): Promise<boolean> => {
      const roots = siblingsUnder(current(), null);
      const firstRootIndex = Math.max(-1, ...roots.map((item) => item.order_index)) + 1;
      const itemOf = new Map<string, string>();
      const counts: number[] = [];
      try {
        for (const stage of editorImportStages(manuscript, fiction, firstRootIndex)) {
          const inserted = await outlineItemRecord.insertMany(
            stage.map(({ parentNode, ...row }) => ({
              ...row,
              book_id: bookId,
              parent_id: parentNode === null ? null : (itemOf.get(parentNode) ?? null),
            })),
          );
          // Paired by the manuscript node each row stands for, not by the answer's order.
          for (const item of inserted) {
            if (item.editor_node_id !== null) itemOf.set(item.editor_node_id, item.id);
          }
          counts.push(inserted.length);
        }
        const [parts, chapters, scenes] = counts;
        toast({
          title: 'Import successful',
          description: `Imported ${parts} parts, ${chapters} chapters, and ${scenes} scenes from your editor.`,
        });
        return true;
      } catch (error) {
        showFailure(error, 'Failed to import from editor');
        return false;
      } finally {
        await refresh();
      }
    },
    [bookId, current, refresh],
  );

  return { create, update, remove, move, importFromEditor };
}
