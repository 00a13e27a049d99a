// The manuscript tree's writes, each made through its record type's save or delete hook: new
// nodes (a new section with empty text), changes of one node, removals (the backend service
// removes what a node holds with it) and a new order, one update per node, each awaited before
// the next so that rows already written stay written when a later one fails.

import { useMemo } from 'react';
import { useDeleteRecord, useSaveRecord } from '../../core';
import { chapterRecord, partRecord, sectionListingRecord } from '../service/bookRecords';
import type { NodeKind, OrderWrite } from './reorder';

export interface NodeChanges {
  title?: string;
  order_index?: number;
  target_word_count?: number;
  status?: string;
  purpose?: string | null;
  /** The part of a chapter (null: none), the chapter of a section. */
  parentId?: string | null;
}

export function useTreeWrites() {
  const { mutateAsync: savePart } = useSaveRecord(partRecord);
  const { mutateAsync: saveChapter } = useSaveRecord(chapterRecord);
  const { mutateAsync: saveSection } = useSaveRecord(sectionListingRecord);
  const { mutateAsync: deletePart } = useDeleteRecord(partRecord);
  const { mutateAsync: deleteChapter } = useDeleteRecord(chapterRecord);
  const { mutateAsync: deleteSection } = useDeleteRecord(sectionListingRecord);

  return useMemo(() => {
    const updateNode = async (kind: NodeKind, id: string, changes: NodeChanges) => {
      const { parentId, ...columns } = changes;
      switch (kind) {
        case 'part':
          await savePart({ id, changes: columns });
          return;
        case 'chapter':
          await saveChapter({
            id,
            changes: parentId === undefined ? columns : { ...columns, part_id: parentId },
          });
          return;
        case 'section':
          // A section is always in a chapter.
          await saveSection({
            id,
            changes:
              parentId === undefined || parentId === null
                ? columns
                : { ...columns, chapter_id: parentId },
          });
          return;
      }
    };
    const deleteOf = { part: deletePart, chapter: deleteChapter, section: deleteSection };

    return {
      insertPart: (row: {
        book_id: string;
        title: string;
        target_word_count: number;
        order_index: number;
      }) => savePart({ changes: row }),

      insertChapter: (row: {
        book_id: string;
        part_id: string | null;
        title: string;
        order_index: number;
      }) => saveChapter({ changes: row }),

      insertSection: (row: { chapter_id: string; title: string; order_index: number }) =>
        saveSection({ changes: { ...row, content: {} } }),

      updateNode,

      deleteNode: async (kind: NodeKind, id: string): Promise<void> => {
        await deleteOf[kind](id);
      },

      writeOrder: async (kind: NodeKind, writes: OrderWrite[]): Promise<void> => {
        for (const write of writes) {
          await updateNode(kind, write.id, {
            order_index: write.order_index,
            parentId: write.parentId,
          });
        }
      },
    };
  }, [savePart, saveChapter, saveSection, deletePart, deleteChapter, deleteSection]);
}

/** The tree's write operations, handed to each write the panel runs. */
export type TreeWrites = ReturnType<typeof useTreeWrites>;
