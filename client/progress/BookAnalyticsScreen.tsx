// The analytics screen of one book: progress towards its target, how regularly and when its
// author writes, a finishing date at the recent pace and where its sections stand.

import type { ReactNode } from 'react';
import { useParams } from 'react-router-dom';
import {
  Bar,
  BarChart,
  Cell,
  Pie,
  PieChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { useBook } from '../books';
import { AppHeader, Card, FullWindowMessage } from '../core';
import {
  chartPalette,
  completionEstimate,
  dailyWords,
  daysWrittenThisWeek,
  progressPercent,
  statusSlices,
  timeOfDay,
  type WritingSession,
} from './analyticsFormulas';
import { useBookSectionStatuses, useBookSessions } from './analyticsQueries';

function AnalyticsCard({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Card>
      <h2 className="mb-4 text-lg font-semibold">{title}</h2>
      {children}
    </Card>
  );
}

export default function BookAnalyticsScreen() {
  const { bookId = '' } = useParams();
  const book = useBook(bookId);
  const sessions = useBookSessions(bookId);
  const statuses = useBookSectionStatuses(bookId);

  if (book.isPending) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (book.data === undefined) return <FullWindowMessage>Book not found</FullWindowMessage>;

  const { title, current_word_count: current, target_word_count: target } = book.data;
  const now = new Date();
  const percent = progressPercent(current, target);
  const loaded: WritingSession[] = sessions.data ?? [];
  const estimate = completionEstimate(loaded, current, target, now);
  const slices = statusSlices(statuses.data ?? []);

  return (
    <>
      <AppHeader
        title={title}
        subtitle="Writing Analytics"
        showBackButton
        backPath={`/app/book/${bookId}`}
        backButtonText="Back to Editor"
      />
      <main className="mx-auto max-w-6xl space-y-6 p-6">
        <div className="grid gap-6 md:grid-cols-3">
          <AnalyticsCard title="Overall Progress">
            <p className="text-2xl font-bold">{current.toLocaleString()} words</p>
            {target > 0 ? (
              <>
                <p className="text-sm text-muted-foreground">{target.toLocaleString()} target</p>
                <div className="mt-3 h-2 rounded bg-muted">
                  <div className="h-2 rounded bg-primary" style={{ width: `${percent}%` }} />
                </div>
                <p className="mt-1 text-sm">{Math.round(percent)}%</p>
              </>
            ) : (
              <p className="text-sm text-muted-foreground">No target set</p>
            )}
          </AnalyticsCard>
          <AnalyticsCard title="Weekly Consistency">
            {sessions.isPending ? (
              <p>Calculating...</p>
            ) : (
              <>
                <p className="text-2xl font-bold">
                  {daysWrittenThisWeek(loaded, now)}
                  <span className="text-base font-normal text-muted-foreground"> / 7</span>
                </p>
                <p className="text-sm text-muted-foreground">days written this week</p>
              </>
            )}
          </AnalyticsCard>
          <AnalyticsCard title="Estimated Completion">
            {estimate === null ? (
              <p className="text-muted-foreground">Not enough data yet</p>
            ) : (
              <>
                <p className="text-2xl font-bold">{estimate.date}</p>
                <p className="text-sm text-muted-foreground">
                  Based on {estimate.averageWordsPerDay.toLocaleString()} words/day average
                </p>
              </>
            )}
          </AnalyticsCard>
        </div>

        <div className="grid gap-6 md:grid-cols-2">
          <AnalyticsCard title="Daily Word Count (Last 30 Days)">
            <div className="h-64">
              <ResponsiveContainer width="100%" height="100%">
                <BarChart data={dailyWords(loaded, now)}>
                  <XAxis dataKey="label" fontSize={10} />
                  <YAxis fontSize={10} />
                  <Tooltip />
                  <Bar dataKey="words" fill={chartPalette[0]} />
                </BarChart>
              </ResponsiveContainer>
            </div>
          </AnalyticsCard>
          <AnalyticsCard title="Section Status Breakdown">
            {statuses.isSuccess && slices.length === 0 ? (
              <p className="text-muted-foreground">No sections yet</p>
            ) : (
              <div className="h-64">
                <ResponsiveContainer width="100%" height="100%">
                  <PieChart>
                    <Pie
                      data={slices}
                      dataKey="count"
                      nameKey="label"
                      label={(slice) => slice.name}
                    >
                      {slices.map((slice) => (
                        <Cell key={slice.status} fill={slice.colour} />
                      ))}
                    </Pie>
                    <Tooltip />
                  </PieChart>
                </ResponsiveContainer>
              </div>
            )}
          </AnalyticsCard>
        </div>

        <AnalyticsCard title="Most Productive Time of Day">
          <ul className="space-y-3">
            {timeOfDay(loaded).map((bucket) => (
              <li key={bucket.label}>
                <div className="flex justify-between text-sm">
                  <span>{bucket.label}</span>
                  <span>{bucket.words.toLocaleString()} words</span>
                </div>
                <div className="mt-1 h-2 rounded bg-muted">
                  <div
                    className="h-2 rounded bg-primary"
                    style={{ width: `${Math.round(bucket.share * 100)}%` }}
                  />
                </div>
              </li>
            ))}
          </ul>
        </AnalyticsCard>
      </main>
    </>
  );
}
