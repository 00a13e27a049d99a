// The manuscript tree's operations that are more than one record call: a book's sections (those
// of its chapters), a new section's empty text, and a reorder, one update per node, each awaited
// before the next. The client never deletes children itself: the backend service cascades.

import type { OrderWrite, NodeKind } from '../structure/reorder';
import { chapterRecord, partRecord, sectionListingRecord } from './bookRecords';
import type { SectionListing } from './bookRows';

async function updateNode(
  kind: NodeKind,
  id: string,
  changes: {
    title?: string;
    order_index?: number;
    target_word_count?: number;
    status?: string;
    purpose?: string | null;
    parentId?: string | null;
  },
): Promise<void> {
  const { parentId, ...columns } = changes;
  switch (kind) {
    case 'part':
      await partRecord.update(id, columns);
      return;
    case 'chapter':
      await chapterRecord.update(
        id,
        parentId === undefined ? columns : { ...columns, part_id: parentId },
      );
      return;
    case 'section':
      await sectionListingRecord.update(
        id,
        parentId === undefined || parentId === null
          ? columns
          : { ...columns, chapter_id: parentId },
      );
      return;
  }
}

const recordOf = { part: partRecord, chapter: chapterRecord, section: sectionListingRecord };

export const structureService = {
  /** The sections of the book's chapters, without their text. */
  async getSections(bookId: string): Promise<SectionListing[]> {
    const chapters = await chapterRecord.list(bookId);
    return sectionListingRecord.listUnder(chapters.map((chapter) => chapter.id));
  },

  insertPart(row: {
    book_id: string;
    title: string;
    target_word_count: number;
    order_index: number;
  }) {
    return partRecord.insert(row);
  },

  insertChapter(row: {
    book_id: string;
    part_id: string | null;
    title: string;
    order_index: number;
  }) {
    return chapterRecord.insert(row);
  },

  insertSection(row: { chapter_id: string; title: string; order_index: number }) {
    return sectionListingRecord.insert({ ...row, content: {} });
  },

  updateNode,

  deleteNode(kind: NodeKind, id: string): Promise<void> {
    return recordOf[kind].remove(id);
  },

  /** Sequential on purpose: rows already written stay written when a later one fails. */
  async writeOrder(kind: NodeKind, writes: OrderWrite[]): Promise<void> {
    for (const write of writes) {
      await updateNode(kind, write.id, {
        order_index: write.order_index,
        parentId: write.parentId,
      });
    }
  },
};
