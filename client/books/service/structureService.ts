// Reads and writes of a book's parts, chapters and sections. One row per request: the client
// never deletes children itself (the backend service cascades), and a reorder is one update per
// node, each awaited before the next.

import { backendClient } from '../../core';
import type { OrderWrite, NodeKind } from '../structure/reorder';
import { sectionListingColumns, type Chapter, type Part, type SectionListing } from './bookRows';

const tableOf: Record<NodeKind, string> = {
  part: 'parts',
  chapter: 'chapters',
  section: 'sections',
};
const parentColumnOf: Record<NodeKind, string | null> = {
  part: null,
  chapter: 'part_id',
  section: 'chapter_id',
};

async function insertRow<T>(table: string, row: Record<string, unknown>): Promise<T> {
  const { data, error } = await backendClient().from(table).insert(row).select('*').single();
  if (error) throw error;
  return data as T;
}

async function updateRow(
  table: string,
  id: string,
  changes: Record<string, unknown>,
): Promise<void> {
  const { error } = await backendClient().from(table).update(changes).eq('id', id);
  if (error) throw error;
}

export const structureService = {
  async getParts(bookId: string): Promise<Part[]> {
    const { data, error } = await backendClient()
      .from('parts')
      .select('*')
      .eq('book_id', bookId)
      .order('order_index');
    if (error) throw error;
    return (data ?? []) as Part[];
  },

  async getChapters(bookId: string): Promise<Chapter[]> {
    const { data, error } = await backendClient()
      .from('chapters')
      .select('id,book_id,part_id,title,order_index,target_word_count,word_count,status')
      .eq('book_id', bookId)
      .order('order_index');
    if (error) throw error;
    return (data ?? []) as Chapter[];
  },

  /** The sections of the book's chapters, without their text. */
  async getSections(bookId: string): Promise<SectionListing[]> {
    const client = backendClient();
    const { data: chapters, error } = await client
      .from('chapters')
      .select('id')
      .eq('book_id', bookId);
    if (error) throw error;
    const chapterIds = ((chapters ?? []) as { id: string }[]).map((chapter) => chapter.id);
    if (chapterIds.length === 0) return [];
    const { data, error: sectionsError } = await client
      .from('sections')
      .select(sectionListingColumns)
      .in('chapter_id', chapterIds)
      .order('order_index');
    if (sectionsError) throw sectionsError;
    return (data ?? []) as SectionListing[];
  },

  insertPart(row: {
    book_id: string;
    title: string;
    target_word_count: number;
    order_index: number;
  }) {
    return insertRow<Part>('parts', row);
  },

  insertChapter(row: { book_id: string; title: string; order_index: number }) {
    return insertRow<Chapter>('chapters', { ...row, part_id: null });
  },

  async insertSection(row: {
    chapter_id: string;
    title: string;
    order_index: number;
  }): Promise<SectionListing> {
    const { data, error } = await backendClient()
      .from('sections')
      .insert({ ...row, content: {} })
      .select(sectionListingColumns)
      .single();
    if (error) throw error;
    return data as unknown as SectionListing;
  },

  updateNode(kind: NodeKind, id: string, changes: Record<string, unknown>): Promise<void> {
    return updateRow(tableOf[kind], id, changes);
  },

  async deleteNode(kind: NodeKind, id: string): Promise<void> {
    const { error } = await backendClient().from(tableOf[kind]).delete().eq('id', id);
    if (error) throw error;
  },

  /** Sequential on purpose: rows already written stay written when a later one fails. */
  async writeOrder(kind: NodeKind, writes: OrderWrite[]): Promise<void> {
    const parentColumn = parentColumnOf[kind];
    for (const write of writes) {
      const changes: Record<string, unknown> = { order_index: write.order_index };
      if (write.parentId !== undefined && parentColumn !== null)
        changes[parentColumn] = write.parentId;
      await updateRow(tableOf[kind], write.id, changes);
    }
  },
};
