// The words the signed-in author wrote today, for the editor screen: tracking starts when the
// screen opens and the figure is stored again after every successful section save (so it is
// computed from counts the service already holds), shortly after a section opens, and when it
// has gone 30 s without an update.

import { useEffect, useState, useSyncExternalStore } from 'react';
import { useAuth } from '../core';
import { dailyCountStore } from './dailyCountStore';
import { DailyTracker, staleAfterMs, type TrackingState } from './dailyTracker';

/** Subscribes a listener to the editor's successful section saves; returns the unsubscribe. */
export type SavedSubscription = (listener: () => void) => () => void;

export interface DailyWordCountOptions {
  /** The open section, or null when none is. */
  sectionId: string | null;
  onSectionSaved: SavedSubscription;
}

export interface DailyWordCount {
  todayWords: number;
  loading: boolean;
  /** Why tracking could not start, or null; `retry` tries again at once. */
  failure: unknown;
  retry: () => void;
}

export const afterOpenDelayMs = 500;

const notTracking: TrackingState = { ready: false, todayWords: 0 };
const nothing = () => () => undefined;

export function useDailyWordCount({
  sectionId,
  onSectionSaved,
}: DailyWordCountOptions): DailyWordCount {
  const { user } = useAuth();
  const userId = user?.id ?? null;
  const [tracker, setTracker] = useState<DailyTracker | null>(null);

  useEffect(() => {
    if (userId === null) return undefined;
    const started = new DailyTracker(dailyCountStore, userId);
    setTracker(started);
    void started.request();
    const check = window.setInterval(() => void started.tick(), staleAfterMs);
    const unsubscribe = onSectionSaved(() => void started.request());
    return () => {
      window.clearInterval(check);
      unsubscribe();
    };
  }, [userId, onSectionSaved]);

  useEffect(() => {
    if (tracker === null || sectionId === null) return undefined;
    const timer = window.setTimeout(() => void tracker.request(), afterOpenDelayMs);
    return () => window.clearTimeout(timer);
  }, [tracker, sectionId]);

  const state = useSyncExternalStore(
    tracker?.subscribe ?? nothing,
    tracker?.state ?? (() => notTracking),
  );
  const failure = state.ready ? null : (tracker?.failure() ?? null);
  return {
    todayWords: state.todayWords,
    loading: !state.ready && failure === null,
    failure,
    retry: () => void tracker?.request(),
  };
}
