// Daily word counts and the book analytics screen. The editor shows today's figure through the
// hook; the routes mount the screen.

export { useDailyWordCount } from './useDailyWordCount';
export type { DailyWordCount, SavedSubscription } from './useDailyWordCount';
export { default as BookAnalyticsScreen } from './BookAnalyticsScreen';
