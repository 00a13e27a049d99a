// The figures of the book analytics screen, from the book's totals, its writing sessions and its
// sections' statuses. Calendar days and hours are the viewer's local ones.

import { sectionStatuses, statusLook, type SectionStatus } from '../books';

export interface WritingSession {
  started_at: string;
  words_written: number;
}

const dayMs = 24 * 60 * 60 * 1000;
const windowDays = 30;

function localDayKey(at: Date): string {
  return `${at.getFullYear()}-${at.getMonth() + 1}-${at.getDate()}`;
}

function daysAfter(at: Date, days: number): Date {
  return new Date(at.getFullYear(), at.getMonth(), at.getDate() + days);
}

/** Sessions of the last 30 × 24 hours. */
function recentSessions(sessions: WritingSession[], now: Date): WritingSession[] {
  const since = now.getTime() - windowDays * dayMs;
  return sessions.filter((session) => new Date(session.started_at).getTime() >= since);
}

export function progressPercent(current: number, target: number): number {
  if (target <= 0) return 0;
  return Math.min(Math.round((current / target) * 100), 100);
}

/** Distinct local days with a session, today and the six days before it. */
export function daysWrittenThisWeek(sessions: WritingSession[], now: Date): number {
  const since = daysAfter(now, -6).getTime();
  const days = new Set(
    sessions
      .map((session) => new Date(session.started_at))
      .filter((start) => start.getTime() >= since)
      .map(localDayKey),
  );
  return days.size;
}

export interface CompletionEstimate {
  /** For example "Jan 5, 2026". */
  date: string;
  averageWordsPerDay: number;
}

export function completionEstimate(
  sessions: WritingSession[],
  current: number,
  target: number,
  now: Date,
): CompletionEstimate | null {
  const recent = recentSessions(sessions, now);
  if (recent.length === 0) return null;
  // Always over the whole window: a single busy day must not promise an early finish.
  const average = Math.round(recent.reduce((sum, s) => sum + s.words_written, 0) / windowDays);
  if (average === 0 || current >= target) return null;
  const finish = daysAfter(now, Math.ceil((target - current) / average));
  return {
    date: finish.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' }),
    averageWordsPerDay: average,
  };
}

export interface DayWords {
  /** For example "Jan 5". */
  label: string;
  words: number;
}

/** 30 bars, from 29 days ago to today. */
export function dailyWords(sessions: WritingSession[], now: Date): DayWords[] {
  const byDay = new Map<string, number>();
  for (const session of recentSessions(sessions, now)) {
    const key = localDayKey(new Date(session.started_at));
    byDay.set(key, (byDay.get(key) ?? 0) + session.words_written);
  }
  return Array.from({ length: windowDays }, (_, index) => {
    const day = daysAfter(now, index - (windowDays - 1));
    return {
      label: day.toLocaleDateString('en-US', { month: 'short', day: 'numeric' }),
      words: byDay.get(localDayKey(day)) ?? 0,
    };
  });
}

export const chartPalette = ['#8b5cf6', '#3b82f6', '#f59e0b', '#10b981', '#ef4444'] as const;

const statusColours: Record<SectionStatus, string> = {
  draft: chartPalette[0],
  ready_for_edit: chartPalette[1],
  ready_for_review: chartPalette[2],
  completed: chartPalette[3],
};

export interface StatusSlice {
  status: SectionStatus;
  /** For example "Draft: 50%". */
  label: string;
  count: number;
  colour: string;
}

/** One slice per status present; a section without a known status is a draft. */
export function statusSlices(statuses: (string | null)[]): StatusSlice[] {
  const counts = new Map<SectionStatus, number>();
  for (const raw of statuses) {
    const status = sectionStatuses.find((known) => known === raw) ?? 'draft';
    counts.set(status, (counts.get(status) ?? 0) + 1);
  }
  return sectionStatuses.flatMap((status) => {
    const count = counts.get(status) ?? 0;
    if (count === 0) return [];
    const share = Math.round((count / statuses.length) * 100);
    return [
      {
        status,
        label: `${statusLook(status).label}: ${share}%`,
        count,
        colour: statusColours[status],
      },
    ];
  });
}

export interface TimeOfDayBucket {
  label: string;
  words: number;
  /** Its words over the largest bucket's, 0 to 1. */
  share: number;
}

const buckets: { label: string; contains: (hour: number) => boolean }[] = [
  { label: 'Morning (6am-12pm)', contains: (hour) => hour >= 6 && hour < 12 },
  { label: 'Afternoon (12pm-6pm)', contains: (hour) => hour >= 12 && hour < 18 },
  { label: 'Evening (6pm-10pm)', contains: (hour) => hour >= 18 && hour < 22 },
  { label: 'Night (10pm-6am)', contains: (hour) => hour >= 22 || hour < 6 },
];

export function timeOfDay(sessions: WritingSession[]): TimeOfDayBucket[] {
  const sums = buckets.map((bucket) =>
    sessions
      .filter((session) => bucket.contains(new Date(session.started_at).getHours()))
      .reduce((sum, session) => sum + session.words_written, 0),
  );
  const largest = Math.max(...sums) || 1;
  return buckets.map((bucket, index) => {
    const words = sums[index] ?? 0;
    return { label: bucket.label, words, share: words / largest };
  });
}
