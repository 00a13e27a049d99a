// The editor screen's header: back to the library, the book's title (renamed in place by its
// owner), the book's word figures, the book-level actions the user's role allows, and focus
// mode. In focus mode only the way back, the title and the focus switch stay. It is one row at
// every width: the title gives way (cut with an ellipsis), and on a phone the actions and the
// theme switch are in one menu.

import { ArrowLeft, Ellipsis, Maximize2, Minimize2, Settings } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router-dom';
import { useUpdateBook, type Book, type BookAccess } from '../books';
import { Button, logger, ThemeToggle, toast, toastFailure, useTheme, wordFigure } from '../core';
import { DropdownMenu } from './DropdownMenu';
import { ExportDialog } from './export/ExportDialog';
import { useManuscriptExport } from './export/useManuscriptExport';
import type { ScreenWidth } from '../core';

export interface BookEditorHeaderProps {
  book: Book;
  /** The book's live word total, the sum of the counts the tree shows. */
  words: number;
  access: BookAccess;
  width: ScreenWidth;
  focusMode: boolean;
  /** The focus switch shows only while a section is open, on wide and medium screens. */
  sectionOpen: boolean;
  onToggleFocus: () => void;
  /** Opens the book settings; offered to the owner only. */
  onOpenSettings: () => void;
}

function BookTitle({ book, editable }: { book: Book; editable: boolean }) {
  const update = useUpdateBook({
    onFailed: (error) => {
      logger.error('Failed to save title:', error);
      toastFailure('The book title was not saved', error);
    },
  });
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(book.title);
  const [shown, setShown] = useState<string | null>(null);

  const finish = async () => {
    setEditing(false);
    const title = draft.trim();
    if (title === '' || title === book.title) return;
    setShown(title);
    try {
      await update.mutateAsync({ id: book.id, changes: { title } });
      toast({ title: 'Title updated', description: 'Book title has been saved.' });
    } catch {
      // The failure was reported by the update.
    } finally {
      setShown(null);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') event.currentTarget.blur();
    if (event.key === 'Escape') {
      setDraft(book.title);
      setEditing(false);
    }
  };

  if (editing) {
    return (
      <input
        aria-label="Book title"
        autoFocus
        value={draft}
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setDraft(event.target.value)}
        onBlur={() => void finish()}
        onKeyDown={onKeyDown}
        className="min-w-0 rounded border border-border bg-background px-2 py-1 text-lg font-semibold"
      />
    );
  }
  const title = shown ?? book.title;
  return editable ? (
    <button
      type="button"
      title="Rename book"
      dir="auto"
      onClick={() => {
        setDraft(book.title);
        setEditing(true);
      }}
      className="block max-w-full truncate text-start text-lg font-semibold hover:underline"
    >
      {title}
    </button>
  ) : (
    <span dir="auto" className="block truncate text-lg font-semibold">
      {title}
    </span>
  );
}

export function BookEditorHeader({
  book,
  words,
  access,
  width,
  focusMode,
  sectionOpen,
  onToggleFocus,
  onOpenSettings,
}: BookEditorHeaderProps) {
  const navigate = useNavigate();
  const { theme, setTheme } = useTheme();
  const narrow = width === 'narrow';
  const manuscriptExport = useManuscriptExport(book.id, book.title);
  const [exportOpen, setExportOpen] = useState(false);
  const actions: { label: string; go: () => void; disabled?: boolean }[] = [
    ...(access.permissions.canWrite
      ? [{ label: 'Export', go: () => setExportOpen(true), disabled: manuscriptExport.running }]
      : []),
    ...(access.permissions.canViewWeave
      ? [{ label: 'Plotweave', go: () => navigate(`/app/planner?bookId=${book.id}`) }]
      : []),
    { label: 'Analytics', go: () => navigate(`/app/book/${book.id}/analytics`) },
  ];
  const dark = theme === 'dark';
  const menuItems = [
    ...actions,
    ...(access.isOwner ? [{ label: 'Settings', go: onOpenSettings }] : []),
    {
      label: dark ? 'Switch to light mode' : 'Switch to dark mode',
      go: () => setTheme(dark ? 'light' : 'dark'),
    },
  ];
  const focusLabel = focusMode
    ? 'Exit focus mode (Ctrl+Shift+F)'
    : 'Enter focus mode (Ctrl+Shift+F)';

  return (
    <header className="flex items-center gap-2 border-b border-border px-2 py-2 sm:gap-3 sm:px-3">
      <Button
        variant="ghost"
        size="sm"
        aria-label="Back to books"
        onClick={() => navigate('/app/books')}
        className="shrink-0"
      >
        <ArrowLeft aria-hidden className="size-4 rtl:rotate-180" />
      </Button>
      <div className="min-w-0 flex-1">
        <BookTitle book={book} editable={access.isOwner} />
        {!focusMode && book.subtitle !== null && book.subtitle !== '' && (
          <p className="truncate text-sm text-muted-foreground">{book.subtitle}</p>
        )}
      </div>
      {!access.loading && !access.permissions.canWrite && (
        <span className="shrink-0 rounded-full bg-muted px-2 py-0.5 text-xs whitespace-nowrap">
          Read only
        </span>
      )}
      {!focusMode && (
        <>
          <span className="shrink-0 text-sm whitespace-nowrap text-muted-foreground">
            {wordFigure(words, book.target_word_count, narrow)}
          </span>
          {narrow ? (
            <DropdownMenu
              label={<Ellipsis aria-hidden className="size-4" />}
              title="Book actions"
              align="end"
              items={menuItems.map((action) => ({ label: action.label, run: action.go }))}
            />
          ) : (
            <>
              {actions.map((action) => (
                <Button
                  key={action.label}
                  variant="outline"
                  size="sm"
                  disabled={action.disabled}
                  onClick={action.go}
                >
                  {action.label}
                </Button>
              ))}
              {access.isOwner && (
                <Button
                  variant="ghost"
                  size="sm"
                  title="Settings"
                  aria-label="Settings"
                  onClick={onOpenSettings}
                >
                  <Settings aria-hidden className="size-4" />
                </Button>
              )}
              <ThemeToggle />
            </>
          )}
        </>
      )}
      {sectionOpen && !narrow && (
        <Button
          variant="ghost"
          size="sm"
          title={focusLabel}
          aria-label={focusLabel}
          onClick={onToggleFocus}
        >
          {focusMode ? (
            <Minimize2 aria-hidden className="size-4" />
          ) : (
            <Maximize2 aria-hidden className="size-4" />
          )}
        </Button>
      )}
      <ExportDialog
        open={exportOpen}
        onOpenChange={setExportOpen}
        manuscriptExport={manuscriptExport}
      />
    </header>
  );
}
