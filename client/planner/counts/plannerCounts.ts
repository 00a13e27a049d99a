// How many planner records a book holds, by kind: one procedure call per book (or one for many
// books on the home screen) instead of a query per table. A member the service leaves out or
// sends as null counts as 0.

import { useQuery } from '@tanstack/react-query';
import { backendClient, logger } from '../../core';
import { plannerKeys } from '../plannerKeys';

const countNames = [
  'outline',
  'characters',
  'arcs',
  'locations',
  'timeline',
  'notes',
  'research',
  'concepts',
  'topics',
  'systems',
  'factions',
  'promises',
  'thesis',
  'arguments',
  'claims',
  'chapters',
  'caseStudies',
  'milestones',
] as const;

export type PlannerCounts = Record<(typeof countNames)[number], number>;

/** The members the batch procedure answers for each book. */
export type BatchCounts = Pick<
  PlannerCounts,
  | 'outline'
  | 'characters'
  | 'arcs'
  | 'locations'
  | 'timeline'
  | 'notes'
  | 'research'
  | 'concepts'
  | 'topics'
>;

export function countsFrom(answer: unknown): PlannerCounts {
  const stored = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<
    string,
    unknown
  >;
  const counts = {} as PlannerCounts;
  for (const name of countNames) {
    const value = stored[name];
    counts[name] = typeof value === 'number' && value > 0 ? value : 0;
  }
  return counts;
}

export const noCounts: PlannerCounts = countsFrom({});

// Counts change with every record; a short freshness keeps the sidebar cheap and near enough.
const countTiming = { staleTime: 30_000, gcTime: 300_000 };

export function usePlannerCounts(bookId: string) {
  return useQuery({
    queryKey: plannerKeys.counts(bookId),
    queryFn: async () => {
      const { data, error } = await backendClient().rpc('get_planner_counts', {
        _book_id: bookId,
      });
      if (error) {
        logger.error('Error fetching planner data', error);
        throw error;
      }
      return countsFrom(data);
    },
    enabled: bookId !== '',
    ...countTiming,
  });
}

/** Never fails: the home screen's counts are decoration, so a failure gives none. */
export function useBatchPlannerCounts(bookIds: readonly string[]) {
  const sorted = [...bookIds].sort();
  return useQuery({
    queryKey: plannerKeys.batchCounts(sorted),
    queryFn: async (): Promise<Map<string, BatchCounts>> => {
      const byBook = new Map<string, BatchCounts>();
      const { data, error } = await backendClient().rpc('get_planner_counts_batch', {
        _book_ids: sorted,
      });
      if (error) {
        logger.error('Error fetching batch planner counts:', error);
        return byBook;
      }
      for (const [bookId, stored] of Object.entries((data ?? {}) as Record<string, unknown>)) {
        byBook.set(bookId, countsFrom(stored));
      }
      return byBook;
    },
    enabled: sorted.length > 0,
    ...countTiming,
  });
}
