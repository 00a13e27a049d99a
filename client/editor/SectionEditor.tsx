// The writing pane of the editor screen: loads the chosen section, remembers it as the book's
// last section, keeps the pane's scroll offset per section, and shows the open section's
// surface. With no section it shows the screen's guide instead.

import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { localStore, toast, useRecord } from '../core';
import type { OpenedSection } from './pendingSaves';
import { sectionSaves } from './sectionSaves';
import { chapterPurposeRecord, sectionService, type LoadedSection } from './sectionService';
import { SectionSurface } from './SectionSurface';

const scrollSaveDelayMs = 100;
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
  | { kind: 'failed' }
  | { kind: 'ready'; section: LoadedSection; opened: OpenedSection };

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
    setView({ kind: 'loading' });
    void sectionService.loadSection(sectionId).then((result) => {
      if (!current) return;
      switch (result.kind) {
        case 'missing':
          setView({ kind: 'missing' });
          return;
        case 'failed':
          toast({ title: 'Error', description: result.message, variant: 'destructive' });
          setView({ kind: 'failed' });
          return;
        case 'found': {
          const { section } = result;
          const opened = saves.open(section.id, {
            html: section.html,
            updatedAt: section.updatedAt,
          });
          setView({ kind: 'ready', section, opened });
          return;
        }
      }
    });
    return () => {
      current = false;
    };
  }, [bookId, sectionId, saves]);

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
      {view.kind === 'ready' && (
        <SectionSurface
          key={view.section.id}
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
