// The editor screen of one book: structure panel, writing pane and header, arranged by window
// width, with focus mode, the restored last section and the first-visit tour. Users who may
// only read are sent to the reader, the same screen with nothing to change; users without
// access to the book go back to the library.

import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useState } from 'react';
import { Navigate, useNavigate, useParams, useSearchParams } from 'react-router-dom';
import {
  BookSettingsDialog,
  bookKeys,
  type BookAccess,
  StructurePanel,
  useBook,
  useBookPermissions,
  useBookShape,
  useBookWordCount,
} from '../books';
import {
  FullWindowMessage,
  isTransientError,
  LoadFailure,
  localStore,
  logger,
  toastFailure,
  useAuth,
} from '../core';
import { LumericAiPanel } from '../ai';
import { useDailyWordCount, type SavedSubscription } from '../progress';
import { BookEditorHeader } from './BookEditorHeader';
import { EditorTour } from './EditorTour';
import { EmptyEditorGuide } from './EmptyEditorGuide';
import { lastSectionKey, SectionEditor } from './SectionEditor';
import { sectionSaves } from './sectionSaves';
import { StructureSidebar } from './StructureSidebar';
import { useScreenWidth } from '../core';

type MobileTab = 'structure' | 'editor';

const onSectionSaved: SavedSubscription = (listener) =>
  sectionSaves().onEvent((event) => {
    if (event.type === 'saved') listener();
  });

function restoredSection(bookId: string): string | null {
  const text = localStore.get(lastSectionKey(bookId));
  if (text === null) return null;
  try {
    const value = JSON.parse(text) as unknown;
    return typeof value === 'string' && value !== '' ? value : null;
  } catch (error) {
    logger.warn('Failed to restore last section:', error);
    return null;
  }
}

/** Another book's address starts afresh: its own last section, no focus mode. */
export default function BookEditorScreen() {
  const { bookId = '' } = useParams();
  return <BookEditor key={bookId} bookId={bookId} reading={false} />;
}

/** The reader: the book's tree and text, read-only whatever the user's role. */
export function BookReaderScreen() {
  const { bookId = '' } = useParams();
  return <BookEditor key={bookId} bookId={bookId} reading />;
}

function readOnly(access: BookAccess): BookAccess {
  return { ...access, isOwner: false, permissions: { ...access.permissions, canWrite: false } };
}

function BookEditor({ bookId, reading }: { bookId: string; reading: boolean }) {
  const { user, loading: authLoading } = useAuth();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [searchParams, setSearchParams] = useSearchParams();
  const book = useBook(bookId);
  const userAccess = useBookPermissions(bookId);
  const access = reading ? readOnly(userAccess) : userAccess;
  const width = useScreenWidth();
  const [selectedSectionId, setSelectedSectionId] = useState(() => restoredSection(bookId));
  const [focusMode, setFocusMode] = useState(false);
  const [mobileTab, setMobileTab] = useState<MobileTab>('editor');
  const [settingsOpen, setSettingsOpen] = useState(false);

  useEffect(() => {
    if (access.loading) return;
    if (access.role === 'viewer' && !reading) {
      navigate(`/app/read/${bookId}`, { replace: true });
      return;
    }
    // No role on a book that loaded, or on one the service does not show: no access.
    const answered = book.isSuccess || (book.isError && !isTransientError(book.error));
    if (access.role === 'none' && answered) navigate('/app/books', { replace: true });
  }, [
    access.loading,
    access.role,
    reading,
    book.isSuccess,
    book.isError,
    book.error,
    bookId,
    navigate,
  ]);

  useEffect(() => {
    if (book.error === null) return;
    if (isTransientError(book.error)) logger.warn('Transient error fetching book', book.error);
    else logger.error('Error fetching book', book.error);
    toastFailure('The book could not be loaded', book.error);
  }, [book.error]);

  // The tab's (and the desktop window's) title names the open book.
  const title = book.data?.title;
  useEffect(() => {
    if (title === undefined) return undefined;
    const previous = document.title;
    document.title = `${title} — Lumeric`;
    return () => {
      document.title = previous;
    };
  }, [title]);

  // A link may ask for the settings dialog; it opens once and the address loses the request.
  useEffect(() => {
    if (searchParams.get('action') !== 'edit-metadata') return;
    setSettingsOpen(true);
    const next = new URLSearchParams(searchParams);
    next.delete('action');
    setSearchParams(next, { replace: true });
  }, [searchParams, setSearchParams]);

  useEffect(() => {
    if (selectedSectionId === null) setFocusMode(false);
  }, [selectedSectionId]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || !event.shiftKey) return;
      if (event.key.toLowerCase() !== 'f' || selectedSectionId === null) return;
      event.preventDefault();
      setFocusMode((on) => !on);
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [selectedSectionId]);

  const onBookChanged = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: bookKeys.book(bookId) });
    void queryClient.invalidateQueries({ queryKey: bookKeys.sections(bookId) });
  }, [queryClient, bookId]);

  const selectSection = useCallback((sectionId: string | null) => {
    setSelectedSectionId(sectionId);
    if (sectionId !== null) setMobileTab('editor');
  }, []);

  const today = useDailyWordCount({ sectionId: selectedSectionId, onSectionSaved });
  const liveWords = useBookWordCount(bookId);
  const bookShape = useBookShape(bookId);

  if (!authLoading && user === null) return <Navigate to="/login" replace />;
  if (book.isPending) return <FullWindowMessage>Loading...</FullWindowMessage>;
  if (book.data === undefined) return null;

  const structure = (
    <StructurePanel
      bookId={bookId}
      selectedSectionId={selectedSectionId}
      onSelectSection={selectSection}
      permissions={access.permissions}
    />
  );
  // Narrow screens show one pane at a time already; focus mode is for wider ones.
  const focused = focusMode && width !== 'narrow';
  const editor = (
    <SectionEditor
      bookId={bookId}
      sectionId={selectedSectionId}
      focusMode={focused}
      canWrite={access.permissions.canWrite}
      firstProject={book.data.metadata?.is_first_project === true}
      onBookChanged={onBookChanged}
      emptyState={<EmptyEditorGuide bookId={bookId} />}
    />
  );

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <BookEditorHeader
        book={book.data}
        words={liveWords ?? book.data.current_word_count}
        access={access}
        width={width}
        focusMode={focused}
        sectionOpen={selectedSectionId !== null}
        onToggleFocus={() => setFocusMode((on) => !on)}
        onOpenSettings={() => setSettingsOpen(true)}
      />
      {focused ? (
        <main id="tour-editor-area" className="min-h-0 flex-1">
          {editor}
        </main>
      ) : width === 'narrow' ? (
        <>
          <main className="min-h-0 flex-1 overflow-y-auto">
            {mobileTab === 'structure' ? structure : editor}
          </main>
          <nav aria-label="Panes" className="flex border-t border-border">
            {(
              [
                ['structure', 'Structure'],
                ['editor', 'Editor'],
              ] as const
            ).map(([tab, label]) => (
              <button
                key={tab}
                type="button"
                aria-pressed={mobileTab === tab}
                onClick={() => setMobileTab(tab)}
                className={`flex-1 py-2 text-sm ${mobileTab === tab ? 'font-semibold' : 'text-muted-foreground'}`}
              >
                {label}
              </button>
            ))}
          </nav>
        </>
      ) : (
        <div className="flex min-h-0 flex-1">
          <StructureSidebar
            key={user?.id}
            userId={user?.id ?? null}
            id={width === 'wide' ? 'tour-structure-panel' : undefined}
          >
            {structure}
          </StructureSidebar>
          <main id="tour-editor-area" className="min-w-0 flex-1">
            {editor}
          </main>
        </div>
      )}
      {!focused && (
        <footer className="border-t border-border px-4 py-1 text-sm text-muted-foreground">
          {today.failure !== null ? (
            <LoadFailure
              compact
              what="Today's word count could not be loaded."
              error={today.failure}
              onRetry={today.retry}
            />
          ) : today.loading ? (
            'Loading...'
          ) : (
            `Today: ${today.todayWords.toLocaleString()} words`
          )}
        </footer>
      )}
      <BookSettingsDialog book={book.data} open={settingsOpen} onOpenChange={setSettingsOpen} />
      <LumericAiPanel location="EDITOR" bookId={bookId} sectionId={selectedSectionId} />
      {!reading && (
        <EditorTour userId={user?.id ?? null} shape={bookShape} dialogOpen={settingsOpen} />
      )}
    </div>
  );
}
