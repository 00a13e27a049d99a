// The three manuscript lists of a book (shared with the planner) and the panel's write operations,
// each refreshing the lists and the book's totals and reporting its outcome.

import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo } from 'react';
import { logger, toast, toastFailure, useRecords, withMoves } from '../../core';
import { chapterRecord, partRecord } from '../service/bookRecords';
import { bookKeys } from '../service/bookKeys';
import type { SectionListing } from '../service/bookRows';
import { structureService } from '../service/structureService';
import { syncOutline, type OutlineChange } from './outlineSync';
import { planDrop, type DropTarget, type NodeKind, type TreeNodeRef } from './reorder';
import { bookShapeOf, type BookShape } from './bookShape';
import { withWordTotals } from './treeLayout';
import { useTreeWrites, type TreeWrites } from './treeWrites';

/** The sections of a book's chapters, without their text, in the cache the planner shares. */
export function useBookSections(bookId: string) {
  return useQuery({
    queryKey: bookKeys.sections(bookId),
    queryFn: () => structureService.getSections(bookId),
    enabled: bookId !== '',
  });
}

export function useStructure(bookId: string) {
  const parts = useRecords(partRecord, bookId);
  const chapters = useRecords(chapterRecord, bookId);
  const sections = useBookSections(bookId);
  const lists = [parts, chapters, sections];
  const failed = lists.find((list) => list.isError);
  const totals = useMemo(
    () => withWordTotals(parts.data ?? [], chapters.data ?? [], sections.data ?? []),
    [parts.data, chapters.data, sections.data],
  );
  return {
    parts: totals.parts,
    chapters: totals.chapters,
    sections: sections.data ?? [],
    // A list read once stays shown when a later refresh fails.
    loaded: lists.every((list) => list.data !== undefined),
    error: failed?.error ?? null,
    retrying: lists.some((list) => list.isFetching),
    retry: () => lists.filter((list) => list.isError).forEach((list) => void list.refetch()),
  };
}

/** What the book holds, for help that follows it; null until the three lists are read. */
export function useBookShape(bookId: string): BookShape | null {
  const { parts, chapters, sections, loaded } = useStructure(bookId);
  return useMemo(
    () => (loaded ? bookShapeOf(parts, chapters, sections) : null),
    [loaded, parts, chapters, sections],
  );
}

/**
 * A section's word count as the whole screen shows it (its header, the tree's row and every
 * total above it): the tree's listing, which the editor updates as the author types. Null until
 * the listing is read.
 */
export function useSectionWordCount(bookId: string, sectionId: string): number | null {
  const sections = useBookSections(bookId);
  return sections.data?.find((section) => section.id === sectionId)?.word_count ?? null;
}

/** The book's total of the same counts; null until the listing is read. */
export function useBookWordCount(bookId: string): number | null {
  const sections = useBookSections(bookId);
  return sections.data?.reduce((sum, section) => sum + section.word_count, 0) ?? null;
}

/** Sets a section's count in the listing, where the header, the tree and its totals read it. */
export function useSetSectionWordCount(bookId: string): (sectionId: string, count: number) => void {
  const queryClient = useQueryClient();
  return useCallback(
    (sectionId, count) =>
      queryClient.setQueryData<SectionListing[]>(bookKeys.sections(bookId), (sections) =>
        sections?.map((section) =>
          section.id === sectionId && section.word_count !== count
            ? { ...section, word_count: count }
            : section,
        ),
      ),
    [bookId, queryClient],
  );
}

/** The editor raises this event when it steps a section's status; the tree shows it at once. */
export const sectionStatusEvent = 'section-status-updated';

export function useSectionStatusEvents(bookId: string) {
  const queryClient = useQueryClient();
  useEffect(() => {
    const apply = (event: Event) => {
      const { sectionId, status } = (event as CustomEvent<{ sectionId: string; status: string }>)
        .detail;
      queryClient.setQueryData<SectionListing[]>(bookKeys.sections(bookId), (sections) =>
        sections?.map((section) => (section.id === sectionId ? { ...section, status } : section)),
      );
    };
    window.addEventListener(sectionStatusEvent, apply);
    return () => window.removeEventListener(sectionStatusEvent, apply);
  }, [bookId, queryClient]);
}

type TreeRow = { id: string; order_index: number } & Record<string, unknown>;

function orderedListOf(
  kind: NodeKind,
  bookId: string,
): { key: readonly unknown[]; parent: 'part_id' | 'chapter_id' | undefined } {
  switch (kind) {
    case 'part':
      return { key: bookKeys.parts(bookId), parent: undefined };
    case 'chapter':
      return { key: bookKeys.chapters(bookId), parent: 'part_id' };
    case 'section':
      return { key: bookKeys.sections(bookId), parent: 'chapter_id' };
  }
}

export interface Outcome {
  success?: { title: string; description: string };
  failure: string;
}

async function reportToOutline(change: OutlineChange): Promise<void> {
  try {
    await syncOutline(change);
  } catch (error) {
    logger.error(
      change.operation === 'delete'
        ? 'Failed to sync delete to Plotweave'
        : `Failed to sync ${change.kind} ${change.operation} to Plotweave`,
      error,
    );
  }
}

/** Runs panel writes: refresh afterwards, toast the outcome, report to the outline link. */
export function useStructureWrites(bookId: string) {
  const queryClient = useQueryClient();
  const tree = useTreeWrites();

  const refresh = useCallback(async () => {
    await Promise.all([
      queryClient.invalidateQueries({ queryKey: bookKeys.structure(bookId) }),
      queryClient.invalidateQueries({ queryKey: bookKeys.book(bookId) }),
    ]);
  }, [bookId, queryClient]);

  /** Resolves to the write's result, or null after a failure was shown. */
  const run = useCallback(
    async <T>(
      write: (tree: TreeWrites) => Promise<T>,
      outcome: Outcome,
      outline?: (result: T) => Omit<OutlineChange, 'bookId'> | null,
    ): Promise<T | null> => {
      try {
        const result = await write(tree);
        const change = outline?.(result);
        if (change) await reportToOutline({ bookId, ...change });
        if (outcome.success) toast(outcome.success);
        await refresh();
        return result;
      } catch (error) {
        toastFailure(outcome.failure, error);
        return null;
      }
    },
    [bookId, refresh, tree],
  );

  /** Resolves to the parent the node was dropped under; null for none or a drop that did nothing. */
  const drop = useCallback(
    async (
      dragged: TreeNodeRef,
      target: DropTarget,
      siblings: { id: string; parentId: string | null }[],
    ): Promise<string | null> => {
      const plan = planDrop(dragged, target, siblings);
      if (plan === null) return null;
      // The tree shows the new order at once; the writes follow one by one.
      const { key, parent } = orderedListOf(plan.kind, bookId);
      queryClient.setQueryData<TreeRow[]>(key, (rows) =>
        rows === undefined
          ? rows
          : withMoves(
              rows,
              plan.writes.map((write) => ({
                id: write.id,
                order: write.order_index,
                parentId: write.parentId,
              })),
              { order: 'order_index', parent },
            ),
      );
      try {
        await tree.writeOrder(plan.kind, plan.writes);
      } catch (error) {
        const moving = plan.moved && plan.kind !== 'part';
        toastFailure(
          moving ? `Failed to move ${plan.kind}` : `Failed to reorder ${plan.kind}s`,
          error,
        );
      }
      // Rows written before a failure stay written, so the tree is re-read either way; a move
      // also changes the totals of both parents and so of the book.
      await refresh();
      return plan.parentId;
    },
    [bookId, queryClient, refresh, tree],
  );

  return useMemo(() => ({ run, drop, refresh }), [run, drop, refresh]);
}
