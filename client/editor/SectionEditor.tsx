// The writing pane of the editor screen: loads the chosen section, remembers it as the book's
// last section, keeps the pane's scroll offset per section, and shows the open section's
// surface. With no section it shows the screen's guide instead. When the section cannot be read
// it opens the copy this device holds, or says that it cannot be loaded now and tries again
// once the connection is back.

import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { useBookSections, type SectionListing } from '../books';
import {
  connectionProblem,
  connectionSentence,
  LoadFailure,
  localStore,
  toast,
  useConnection,
  useRecord,
} from '../core';
import type { OpenedSection, PendingSaves } from './pendingSaves';
import { sectionSaves } from './sectionSaves';
import { chapterPurposeRecord, sectionService, type LoadedSection } from './sectionService';
import { SectionSurface } from './SectionSurface';
import { countWords } from './wordCount';

const scrollSaveDelayMs = 100;
const retryDelayMs = 15_000;
const scrollRestoreDelaysMs = [0, 100, 300];
const niceStartWords = 50;

export function lastSectionKey(bookId: string): string {
  return `last_section_${bookId}`;
}

function scrollKey(sectionId: string): string {
  return `scroll_section_${sectionId}`;
}

type PaneView =
  | { kind: 'none' }
  | { kind: 'loading' }
  | { kind: 'missing' }
  /** `error`: the failure, or the reason in words. */
  | { kind: 'failed'; sectionId: string; error: unknown }
  /** `local`: the copy this device holds, opened while the service could not be read. */
  | { kind: 'ready'; section: LoadedSection; opened: OpenedSection; local: boolean };

function shownSectionOf(view: PaneView): string | null {
  if (view.kind === 'ready') return view.section.id;
  return view.kind === 'failed' ? view.sectionId : null;
}

/**
 * The section as this device holds it, named as the book's tree last listed it; else the pane
 * says why the section cannot be loaded now.
 */
function deviceCopyView(
  saves: PendingSaves,
  sectionId: string,
  listed: SectionListing | undefined,
  connection: 'offline' | 'unreachable',
): PaneView {
  const opened = saves.openLocal(sectionId);
  if (opened === null) {
    return { kind: 'failed', sectionId, error: connectionSentence(connection) };
  }
  const section: LoadedSection = {
    id: sectionId,
    chapterId: listed?.chapter_id ?? null,
    title: listed?.title ?? '',
    html: opened.html,
    wordCount: countWords(opened.html),
    status: listed?.status ?? 'draft',
    updatedAt: '',
  };
  return { kind: 'ready', section, opened, local: true };
}

export interface SectionEditorProps {
  bookId: string;
  sectionId: string | null;
  focusMode: boolean;
  canWrite: boolean;
  /** The book is the author's first: an empty section shows first-steps guidance. */
  firstProject: boolean;
  /** Re-reads the book (its totals) after a save. */
  onBookChanged: () => void;
  /** Shown when no section is selected. */
  emptyState: ReactNode;
}

export function SectionEditor({
  bookId,
  sectionId,
  focusMode,
  canWrite,
  firstProject,
  onBookChanged,
  emptyState,
}: SectionEditorProps) {
  const saves = sectionSaves();
  const [view, setView] = useState<PaneView>({ kind: 'none' });
  const pane = useRef<HTMLDivElement>(null);
  const scrollTimer = useRef<number | undefined>(undefined);
  const niceStartShown = useRef(false);
  const bookChanged = useRef(onBookChanged);
  bookChanged.current = onBookChanged;
  const listing = useBookSections(bookId).data;
  const listingNow = useRef(listing);
  listingNow.current = listing;
  const connection = useConnection();
  const [attempt, setAttempt] = useState(0);

  useEffect(
    () =>
      saves.onEvent((event) => {
        if (event.type === 'saved') bookChanged.current();
      }),
    [saves],
  );

  useEffect(() => {
    if (sectionId === null) {
      setView({ kind: 'none' });
      return undefined;
    }
    localStore.set(lastSectionKey(bookId), JSON.stringify(sectionId));
    let current = true;
    // A retry keeps what is shown of the section until the answer comes.
    setView((shown) => (shownSectionOf(shown) === sectionId ? shown : { kind: 'loading' }));
    void sectionService.loadSection(sectionId).then((result) => {
      if (!current) return;
      switch (result.kind) {
        case 'missing':
          setView({ kind: 'missing' });
          return;
        case 'unreachable':
          setView((shown) =>
            shown.kind === 'ready' && shown.section.id === sectionId
              ? shown
              : deviceCopyView(
                  saves,
                  sectionId,
                  listingNow.current?.find((row) => row.id === sectionId),
                  navigator.onLine ? 'unreachable' : 'offline',
                ),
          );
          return;
        case 'failed':
          setView({ kind: 'failed', sectionId, error: result.message });
          return;
        case 'found': {
          const { section } = result;
          const opened = saves.open(section.id, {
            html: section.html,
            updatedAt: section.updatedAt,
          });
          setView({ kind: 'ready', section, opened, local: false });
          return;
        }
      }
    });
    return () => {
      current = false;
    };
  }, [bookId, sectionId, saves, attempt]);

  // The read that finds the service gone keeps trying for seconds; what this device holds (or
  // the word that there is nothing) shows as soon as the connection is known to be down.
  const loading = view.kind === 'loading';
  useEffect(() => {
    if (connection === 'online' || !loading || sectionId === null) return;
    setView(
      deviceCopyView(
        saves,
        sectionId,
        listingNow.current?.find((row) => row.id === sectionId),
        connection,
      ),
    );
  }, [connection, loading, sectionId, saves]);

  // A section that could not be read is read again now and then, and at once when the browser
  // is back online; so is a local copy nothing was typed into (typed text goes out by itself
  // and stays shown).
  const waiting =
    view.kind === 'failed' ||
    (view.kind === 'ready' && view.local && !saves.hasUnsentText(view.section.id));
  const retry = useCallback(() => setAttempt((count) => count + 1), []);
  useEffect(() => {
    if (!waiting) return undefined;
    const timer = window.setInterval(retry, retryDelayMs);
    window.addEventListener('online', retry);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('online', retry);
    };
  }, [waiting, retry]);

  const readySection = view.kind === 'ready' ? view.section : null;
  const chapterId = readySection?.chapterId ?? null;

  const purposeRow = useRecord(chapterPurposeRecord, chapterId ?? '');
  const purpose = purposeRow.data?.purpose ?? null;
  const purposeSaved = purposeRow.refetch;

  // The text lays out over a few frames; the offset is applied again as it does.
  useEffect(() => {
    if (readySection === null) return undefined;
    const stored = Number(localStore.get(scrollKey(readySection.id)) ?? '0');
    if (!Number.isFinite(stored) || stored <= 0) return undefined;
    const timers = scrollRestoreDelaysMs.map((delay) =>
      window.setTimeout(() => {
        if (pane.current !== null) pane.current.scrollTop = stored;
      }, delay),
    );
    return () => timers.forEach((timer) => window.clearTimeout(timer));
  }, [readySection]);

  useEffect(() => {
    if (readySection === null) return undefined;
    const keepOffset = () => {
      if (pane.current !== null) {
        localStore.set(scrollKey(readySection.id), String(pane.current.scrollTop));
      }
    };
    const onHidden = () => {
      if (document.visibilityState === 'hidden') keepOffset();
    };
    window.addEventListener('beforeunload', keepOffset);
    document.addEventListener('visibilitychange', onHidden);
    return () => {
      window.removeEventListener('beforeunload', keepOffset);
      document.removeEventListener('visibilitychange', onHidden);
    };
  }, [readySection]);

  const onScroll = () => {
    if (readySection === null) return;
    window.clearTimeout(scrollTimer.current);
    scrollTimer.current = window.setTimeout(() => {
      if (pane.current !== null) {
        localStore.set(scrollKey(readySection.id), String(pane.current.scrollTop));
      }
    }, scrollSaveDelayMs);
  };

  const onWordCount = useCallback(
    (count: number) => {
      if (!firstProject || niceStartShown.current || count < niceStartWords) return;
      niceStartShown.current = true;
      toast({
        title: 'Nice start!',
        description: "You've taken the most important step toward finishing your book.",
      });
    },
    [firstProject],
  );

  if (sectionId === null) return <>{emptyState}</>;

  return (
    <div ref={pane} onScroll={onScroll} className="h-full overflow-y-auto">
      {view.kind === 'loading' && <p className="p-6 text-sm text-muted-foreground">Loading...</p>}
      {view.kind === 'missing' && (
        <p className="p-6 text-sm text-muted-foreground">This section no longer exists.</p>
      )}
      {view.kind === 'failed' && (
        <div className="p-6">
          <LoadFailure
            what="This section cannot be loaded now."
            error={view.error}
            onRetry={retry}
          />
        </div>
      )}
      {view.kind === 'ready' && view.local && connection !== 'online' && (
        <p role="status" className="border-b border-border bg-muted px-6 py-2 text-sm">
          {connectionProblem(connection)} This is the copy kept on this device; what you write is
          kept here and sent once the server answers.
        </p>
      )}
      {view.kind === 'ready' && (
        <SectionSurface
          key={`${view.section.id}:${view.local ? 'local' : 'stored'}`}
          bookId={bookId}
          section={view.section}
          opened={view.opened}
          purpose={purpose}
          onPurposeSaved={() => void purposeSaved()}
          canWrite={canWrite}
          focusMode={focusMode}
          firstProject={firstProject}
          onWordCount={onWordCount}
          onBookChanged={onBookChanged}
        />
      )}
    </div>
  );
}
