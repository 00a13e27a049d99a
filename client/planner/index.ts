// The Plotweave planner: its screen at /app/planner (home and a book's planner) and the counts
// of a book's planner records.

export { default as PlannerScreen } from './PlannerScreen';
export { usePlannerCounts, useBatchPlannerCounts } from './counts/plannerCounts';
export type { PlannerCounts, BatchCounts } from './counts/plannerCounts';
export { plannerAddress } from './frame/plannerAddress';
