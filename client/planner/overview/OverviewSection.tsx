// The overview of a book's plan: the book, quick ways into the sections, how far planning and
// writing have come, and the book's overview text. On a narrow screen it is the list of sections.

import { Download, Pencil } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, LoadFailure, formatCount, useRecord, useScreenWidth } from '../../core';
import {
  seriesRecord,
  useBookPermissions,
  useBookWordCount,
  useUpdateBook,
  type Book,
} from '../../books';
import { PlannerSettingsDialog } from '../bookSettings/PlannerSettingsDialog';
import { ConsistencyCard } from '../consistency/ConsistencyCard';
import { SeriesImportDialog } from '../fromSeries/SeriesImportDialog';
import type { PlannerCounts } from '../counts/plannerCounts';
import { PlannerExportDialog } from '../export/PlannerExportDialog';
import { bookKindOf, type PlannerSection, type SectionId } from '../frame/plannerSections';
import { BookStatusBadge } from '../frame/BookStatusBadge';
import { EventList } from '../timeline/EventList';
import { useBookEvents } from '../timeline/timelineEvents';
import { CharacterAppearances } from './CharacterAppearances';
import { WritingGoals } from './WritingGoals';

/** Whether the book holds any planning, by the members its type plans with. */
export function hasPlanningContent(kind: 'fiction' | 'non-fiction', c: PlannerCounts): boolean {
  const shared = [c.outline, c.timeline, c.notes];
  const own =
    kind === 'fiction'
      ? [c.characters, c.arcs, c.locations, c.systems, c.factions, c.promises]
      : [
          c.research,
          c.concepts,
          c.topics,
          c.thesis,
          c.arguments,
          c.claims,
          c.chapters,
          c.caseStudies,
          c.milestones,
        ];
  return [...shared, ...own].some((value) => value > 0);
}

const quickActions: Record<'fiction' | 'non-fiction', { label: string; section: SectionId }[]> = {
  fiction: [
    { label: 'Add Character', section: 'characters' },
    { label: 'Add Scene', section: 'outline' },
    { label: 'Create Arc', section: 'arcs' },
    { label: 'Add Location', section: 'world' },
  ],
  'non-fiction': [
    { label: 'Add Chapter', section: 'chapters' },
    { label: 'Add Argument', section: 'arguments' },
    { label: 'Add Key Concept', section: 'concepts' },
    { label: 'Add Source', section: 'research' },
    { label: 'Add Case Study', section: 'case-studies' },
  ],
};

function BookOverviewText({ book }: { book: Book }) {
  const [draft, setDraft] = useState<string | null>(null);
  const update = useUpdateBook();
  const save = () =>
    update.mutate(
      { id: book.id, changes: { book_overview: draft } },
      { onSuccess: () => setDraft(null) },
    );
  return (
    <Card className="space-y-3">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Book Overview / Bible</h3>
        {draft === null && (
          <Button
            variant="ghost"
            size="icon"
            aria-label="Edit book overview"
            onClick={() => setDraft(book.book_overview ?? '')}
          >
            <Pencil aria-hidden className="size-4" />
          </Button>
        )}
      </div>
      {draft === null ? (
        <p className="whitespace-pre-wrap text-sm">
          {book.book_overview || (
            <span className="text-muted-foreground">
              No book overview yet. Click edit to add one.
            </span>
          )}
        </p>
      ) : (
        <div className="space-y-2">
          <textarea
            aria-label="Book overview"
            rows={6}
            className="w-full rounded-md border border-border bg-background p-2 text-sm"
            placeholder="Write your book overview, bible, or high-level description here..."
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
          />
          <div className="flex justify-end gap-2">
            <Button variant="outline" size="sm" onClick={() => setDraft(null)}>
              Cancel
            </Button>
            <Button size="sm" disabled={update.isPending} onClick={save}>
              {update.isPending ? 'Saving...' : 'Save'}
            </Button>
          </div>
        </div>
      )}
    </Card>
  );
}

/** The book's first ten events, or the way to start its timeline. */
function RecentEvents({ bookId, onOpen }: { bookId: string; onOpen: () => void }) {
  const { query, events } = useBookEvents(bookId);
  if (query.isError) {
    return (
      <LoadFailure
        what="The timeline events could not be loaded."
        error={query.error}
        onRetry={() => void query.refetch()}
        retrying={query.isFetching}
      />
    );
  }
  if (query.isPending) return null;
  if (events.length === 0) {
    return (
      <PromptCard
        title="Timeline"
        text="Build a timeline of important events to keep your story's chronology clear and consistent."
        action="Add Timeline Events"
        onAction={onOpen}
      />
    );
  }
  return (
    <Card className="space-y-3">
      <h3 className="font-semibold">Recent Timeline Events</h3>
      <EventList events={events.slice(0, 10)} />
    </Card>
  );
}

function PromptCard(props: { title: string; text: string; action: string; onAction: () => void }) {
  return (
    <Card className="space-y-2">
      <h3 className="font-semibold">{props.title}</h3>
      <p className="text-sm text-muted-foreground">{props.text}</p>
      <Button variant="outline" size="sm" onClick={props.onAction}>
        {props.action}
      </Button>
    </Card>
  );
}

/** "Series: {name}", once the series is read. */
function SeriesBadge({ seriesId }: { seriesId: string }) {
  const series = useRecord(seriesRecord, seriesId);
  if (series.data === undefined) return null;
  return (
    <span className="rounded-full bg-muted px-2 py-0.5 text-xs">Series: {series.data.name}</span>
  );
}

export function OverviewSection({
  book,
  counts,
  countsFailed,
  sections,
  onChoose,
}: {
  book: Book;
  counts: PlannerCounts;
  countsFailed: boolean;
  sections: PlannerSection[];
  onChoose: (section: SectionId) => void;
}) {
  const navigate = useNavigate();
  const narrow = useScreenWidth() === 'narrow';
  const words = useBookWordCount(book.id);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [importingFromSeries, setImportingFromSeries] = useState(false);
  // The book's metadata is its owner's to change.
  const { isOwner } = useBookPermissions(book.id);
  const [exporting, setExporting] = useState(false);
  const kind = bookKindOf(book.book_type);
  const fiction = kind === 'fiction';
  const content = hasPlanningContent(kind, counts);

  if (narrow) {
    return (
      <div className="space-y-3">
        <div>
          <h2 className="text-xl font-bold">{book.title}</h2>
          <p className="text-muted-foreground">{book.subtitle || 'Planner'}</p>
        </div>
        {sections
          .filter((section) => section.id !== 'overview')
          .map((section) => (
            <button
              key={section.id}
              type="button"
              className="block w-full rounded-xl border border-border p-4 text-left"
              onClick={() => onChoose(section.id)}
            >
              <span className="font-medium">{section.label}</span>
              <span className="block text-sm text-muted-foreground">{section.description}</span>
            </button>
          ))}
      </div>
    );
  }

  const progress = fiction
    ? [
        { label: 'Outline Items', count: counts.outline },
        { label: 'Characters', count: counts.characters },
        { label: 'Plot Arcs', count: counts.arcs },
        { label: 'Locations', count: counts.locations },
      ]
    : [
        { label: 'Outline Items', count: counts.outline },
        { label: 'Research', count: counts.research },
        { label: 'Concepts', count: counts.concepts },
        { label: 'Topics', count: counts.topics },
      ];

  return (
    <div className="mx-auto max-w-5xl space-y-6">
      <Card className="flex flex-wrap items-start justify-between gap-4">
        <div className="space-y-1">
          <h2 className="text-2xl font-bold">{book.title}</h2>
          {book.subtitle && <p className="text-muted-foreground">{book.subtitle}</p>}
          <div className="flex flex-wrap items-center gap-2 text-sm">
            <span className="rounded-full border border-border px-2 py-0.5 text-xs">
              {fiction ? 'Fiction' : 'Non-Fiction'}
            </span>
            <span className="flex items-center gap-1">
              Status: <BookStatusBadge status={book.status} />
            </span>
            {book.series_id !== null && <SeriesBadge seriesId={book.series_id} />}
            {book.series_order !== null && book.series_id !== null && (
              <span className="text-xs text-muted-foreground">Book #{book.series_order}</span>
            )}
          </div>
        </div>
        <div className="flex gap-2">
          {book.series_id !== null && (
            <Button
              variant="outline"
              size="sm"
              onClick={() => navigate(`/app/series/${book.series_id}?fromBook=${book.id}`)}
            >
              View Series
            </Button>
          )}
          {book.series_id !== null && (
            <Button
              variant="outline"
              size="sm"
              aria-label="Import from Series"
              title="Import from Series"
              onClick={() => setImportingFromSeries(true)}
            >
              <Download aria-hidden className="size-4" />
            </Button>
          )}
          {isOwner && (
            <Button variant="outline" size="sm" onClick={() => setSettingsOpen(true)}>
              Settings
            </Button>
          )}
        </div>
      </Card>

      <ConsistencyCard bookId={book.id} onChoose={onChoose} />

      <section className="space-y-2">
        <h3 className="font-semibold">Quick Actions</h3>
        <div className="flex flex-wrap gap-2">
          {quickActions[kind].map((action) => (
            <Button key={action.label} variant="outline" onClick={() => onChoose(action.section)}>
              {action.label}
            </Button>
          ))}
        </div>
      </section>

      <Card className="space-y-4">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <h3 className="font-semibold">Quick Stats &amp; Writing Goals</h3>
          <div className="flex gap-2">
            {content ? (
              <Button variant="outline" size="sm" onClick={() => setExporting(true)}>
                Export All
              </Button>
            ) : (
              <Button variant="outline" size="sm" onClick={() => onChoose('outline')}>
                Start Planning
              </Button>
            )}
            {book.status === 'planning' && (
              <Button size="sm" onClick={() => navigate(`/app/book/${book.id}`)}>
                Start Writing
              </Button>
            )}
          </div>
        </div>
        <WritingGoals book={book} actualWords={words} />
        {countsFailed ? (
          <p className="text-sm text-destructive">The planning figures could not be loaded.</p>
        ) : content ? (
          <div className="space-y-2">
            <h4 className="text-sm font-medium">Planning Progress</h4>
            <dl className="grid grid-cols-2 gap-2 sm:grid-cols-4">
              {progress.map((entry) => (
                <div key={entry.label} className="rounded-lg bg-muted p-3">
                  <dt className="text-xs text-muted-foreground">{entry.label}</dt>
                  <dd className="text-xl font-semibold">{formatCount(entry.count)}</dd>
                </div>
              ))}
            </dl>
          </div>
        ) : (
          <div className="space-y-1">
            <h4 className="text-sm font-medium">Your planning journey starts here</h4>
            <p className="text-sm text-muted-foreground">
              {fiction
                ? 'Start by creating an outline, adding characters, or defining your plot arcs. Every great story begins with a single idea.'
                : 'Begin by outlining your structure, adding research sources, or defining key concepts. Your knowledge will shape your narrative.'}
            </p>
          </div>
        )}
      </Card>

      <BookOverviewText book={book} />

      {fiction && (
        <div className="grid gap-4 md:grid-cols-2">
          {counts.characters > 0 ? (
            <div className="md:col-span-2">
              <CharacterAppearances book={book} />
            </div>
          ) : (
            <PromptCard
              title="Character Appearances"
              text="Once you add characters and link them to scenes, you'll see their appearance tracking here."
              action="Add Characters"
              onAction={() => onChoose('characters')}
            />
          )}
          <PromptCard
            title="Location Appearances"
            text={
              counts.locations > 0
                ? `Which scenes take place in each of your ${formatCount(counts.locations)} locations will show here; this tracking is not available yet in this version of Lumeric.`
                : 'Add locations to your world and link them to scenes to track where your story takes place.'
            }
            action={counts.locations > 0 ? 'Open World' : 'Add Locations'}
            onAction={() => onChoose('world')}
          />
        </div>
      )}
      <RecentEvents bookId={book.id} onOpen={() => onChoose('timeline')} />

      {book.series_id !== null && (
        <SeriesImportDialog
          seriesId={book.series_id}
          open={importingFromSeries}
          onOpenChange={setImportingFromSeries}
        />
      )}
      <PlannerSettingsDialog book={book} open={settingsOpen} onOpenChange={setSettingsOpen} />
      <PlannerExportDialog
        bookId={book.id}
        document="planner_data"
        open={exporting}
        onOpenChange={setExporting}
      />
    </div>
  );
}
