// One open section: its header (title, status, words, saving), the chapter's purpose, the
// toolbar and the text. Mounted afresh for every section, so the undo history, the timers and
// the title belong to that section alone; unmounting sends what is unsent.

import { EditorState } from '@tiptap/pm/state';
import type { Editor } from '@tiptap/core';
import { EditorContent, useEditor } from '@tiptap/react';
import { ArrowRight, Ellipsis, History, Save } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import {
  nextStatusStep,
  sectionStatusEvent,
  StatusBadge,
  useBookShape,
  useSectionWordCount,
  useSetSectionWordCount,
} from '../books';
import { Button, toast, toastFailure, useScreenWidth } from '../core';
import { ChapterPurposeLine } from './ChapterPurposeLine';
import { documentExtensions } from './documentExtensions';
import { DraftOffer } from './DraftOffer';
import { DropdownMenu } from './DropdownMenu';
import { EditorToolbar } from './EditorToolbar';
import { FirstProjectGuide } from './FirstProjectGuide';
import { opensTheBook } from './firstRunHelp';
import type { OpenedSection } from './pendingSaves';
import { SaveStateLabel } from './SaveStateLabel';
import { sectionSaves } from './sectionSaves';
import { sectionService, type LoadedSection } from './sectionService';
import { sectionTextChanges } from './sectionTextChanges';
import { sectionTextClasses } from './sectionTextStyle';
import { documentText } from './documentText';
import { countWords, isEmptyDocument } from './wordCount';
import { saveVersion, useSnapshots } from './versions/useSnapshots';
import { VersionHistoryDialog } from './versions/VersionHistoryDialog';

const titleSaveDelayMs = 500;

export interface SectionSurfaceProps {
  bookId: string;
  section: LoadedSection;
  opened: OpenedSection;
  purpose: string | null;
  onPurposeSaved: () => void;
  canWrite: boolean;
  focusMode: boolean;
  firstProject: boolean;
  /** Called with the count after each change of the text. */
  onWordCount: (count: number) => void;
  /** Re-reads the book after a change of its totals or statuses. */
  onBookChanged: () => void;
}

export function SectionSurface({
  bookId,
  section,
  opened,
  purpose,
  onPurposeSaved,
  canWrite,
  focusMode,
  firstProject,
  onWordCount,
  onBookChanged,
}: SectionSurfaceProps) {
  const saves = sectionSaves();
  const narrow = useScreenWidth() === 'narrow';
  const sectionId = section.id;
  const saveState = useSyncExternalStore(saves.subscribe, () => saves.stateOf(sectionId));
  const [offer, setOffer] = useState(opened.offeredDraft);
  const setListedCount = useSetSectionWordCount(bookId);
  const listedCount = useSectionWordCount(bookId, sectionId);
  const bookShape = useBookShape(bookId);
  // Shown only until the tree's listing is read: from then on the header shows the count every
  // other place shows.
  const [wordCount, setWordCount] = useState(() =>
    opened.html === section.html ? section.wordCount : countWords(opened.html),
  );
  const [empty, setEmpty] = useState(() => isEmptyDocument(opened.html));
  const [changeCount, setChangeCount] = useState(0);
  const [status, setStatus] = useState(section.status);
  const [title, setTitle] = useState(section.title);
  const savedTitle = useRef(section.title);
  const titleTimer = useRef<number | undefined>(undefined);
  const wordCountListener = useRef(onWordCount);
  wordCountListener.current = onWordCount;
  const [historyOpen, setHistoryOpen] = useState(false);
  const editorNow = useRef<Editor | null>(null);
  const readText = () =>
    editorNow.current === null
      ? { html: opened.html, wordCount: countWords(opened.html) }
      : documentText(editorNow.current.state.doc, editorNow.current.schema);
  const snapshots = useSnapshots(
    sectionId,
    { html: section.html, wordCount: section.wordCount },
    readText,
    canWrite,
  );
  const [textChanges] = useState(() =>
    sectionTextChanges(saves, sectionId, (text) => {
      setWordCount(text.wordCount);
      setListedCount(sectionId, text.wordCount);
      setEmpty(isEmptyDocument(text.html));
      setChangeCount((count) => count + 1);
      wordCountListener.current(text.wordCount);
      snapshots.countChanged(text);
    }),
  );

  const extensions = useMemo(documentExtensions, []);
  const editor = useEditor({
    extensions,
    content: opened.html,
    editable: canWrite && opened.offeredDraft === null,
    shouldRerenderOnTransaction: false,
    editorProps: { attributes: { class: 'section-text', 'aria-label': 'Section text' } },
    onUpdate: ({ editor: changed }) => textChanges.changed(changed),
  });
  editorNow.current = editor;

  // Unsent text shown on opening counts, not the stored row's figure, once the listing is read.
  const listed = listedCount !== null;
  useEffect(() => {
    if (listed && opened.html !== section.html) {
      setListedCount(sectionId, countWords(opened.html));
    }
  }, [listed, opened.html, section.html, sectionId, setListedCount]);

  // The role arrives after the editor is made, and an offered draft holds the text still.
  // Not a change of the text: without `false` the editor reports an update, and merely opening
  // a section would write a draft and save it again.
  useEffect(() => {
    editor?.setEditable(canWrite && offer === null, false);
  }, [editor, canWrite, offer]);

  const saveTitle = async (value: string) => {
    window.clearTimeout(titleTimer.current);
    titleTimer.current = undefined;
    if (value === savedTitle.current) return;
    try {
      await sectionService.saveTitle(sectionId, value);
      savedTitle.current = value;
    } catch (error) {
      toastFailure('Error saving title', error);
    }
  };
  const saveTitleRef = useRef(saveTitle);
  saveTitleRef.current = saveTitle;
  const latestTitle = useRef(title);
  latestTitle.current = title;

  useEffect(
    () => () => {
      textChanges.stop();
      // Leaving the section sends its unsent text and title at once.
      if (titleTimer.current !== undefined) void saveTitleRef.current(latestTitle.current);
      void saves.leave(sectionId);
    },
    [saves, sectionId, textChanges],
  );

  const changeTitle = (value: string) => {
    setTitle(value);
    window.clearTimeout(titleTimer.current);
    titleTimer.current = window.setTimeout(() => void saveTitle(value), titleSaveDelayMs);
  };

  const stepStatus = async () => {
    const next = nextStatusStep(status);
    try {
      await sectionService.saveStatus(sectionId, next.status);
      setStatus(next.status);
      window.dispatchEvent(
        new CustomEvent(sectionStatusEvent, { detail: { sectionId, status: next.status } }),
      );
      toast({ title: 'Status updated', description: 'Section status changed successfully' });
      onBookChanged();
    } catch (error) {
      toastFailure('Error updating status', error);
    }
  };

  const restoreDraft = () => {
    if (offer === null || editor === null) return;
    setOffer(null);
    saves.restoreDraft(sectionId, offer);
    editor.setEditable(canWrite, false);
    editor.commands.setContent(offer.content, { emitUpdate: true });
  };

  /**
   * A version, whole or in part, goes into the editor only once the current text is kept: a
   * whole one after a manual snapshot, a part after an automatic one (skipped when the last
   * snapshot already holds this text). A part is an edit like any other and can be undone; a
   * whole version starts the undo history afresh and is saved at once.
   */
  const restoreVersion = async (html: string, whole: boolean): Promise<boolean> => {
    if (editor === null) return false;
    if (offer !== null) {
      toastFailure(
        'Nothing was restored',
        'First choose what becomes of the unsaved text this device holds for this section.',
      );
      return false;
    }
    if ((await snapshots.take(whole ? 'manual' : 'auto')) === 'failed') {
      toastFailure(
        'Nothing was restored',
        'Your current text could not be saved as a version first, so it was left as it is. Please try again.',
      );
      return false;
    }
    editor.commands.setContent(html, { emitUpdate: true });
    if (!whole) {
      toast({ title: 'Text restored', description: 'The chosen text is back in the section.' });
      return true;
    }
    const { doc, plugins } = editor.state;
    editor.view.updateState(EditorState.create({ doc, plugins }));
    await saves.flush(sectionId);
    toast({
      title: 'Version restored',
      description: 'Previous version has been restored successfully.',
    });
    return true;
  };

  const discardDraft = () => {
    saves.discardDraft(sectionId);
    setOffer(null);
  };

  return (
    <div className="flex min-h-full flex-col">
      {!focusMode && (
        <header
          className={`flex flex-wrap items-center gap-x-3 gap-y-1 border-b border-border ${narrow ? 'px-3 py-2' : 'px-6 py-3'}`}
        >
          <input
            aria-label="Section title"
            dir="auto"
            value={title}
            placeholder="Section Title"
            readOnly={!canWrite}
            onChange={(event) => changeTitle(event.target.value)}
            className={`min-w-0 flex-1 truncate border-none bg-transparent font-semibold outline-none ${narrow ? 'text-lg' : 'text-2xl'}`}
          />
          <span className="flex shrink-0 items-center gap-3">
            <StatusBadge status={status} />
            <span className="text-sm whitespace-nowrap text-muted-foreground">
              {(listedCount ?? wordCount).toLocaleString()} words
            </span>
            {!narrow && <SaveStateLabel state={saveState} />}
          </span>
          {canWrite &&
            (narrow ? (
              <DropdownMenu
                label={<Ellipsis aria-hidden className="size-4" />}
                title="Section actions"
                align="end"
                items={[
                  { label: nextStatusStep(status).actionLabel, run: () => void stepStatus() },
                  { label: 'Save Version', run: () => void saveVersion(snapshots) },
                  { label: 'History', run: () => setHistoryOpen(true) },
                ]}
              />
            ) : (
              <span className="flex shrink-0 items-center gap-2">
                <Button size="sm" variant="outline" onClick={() => void saveVersion(snapshots)}>
                  <Save aria-hidden className="size-4" />
                  Save Version
                </Button>
                <Button size="sm" variant="outline" onClick={() => setHistoryOpen(true)}>
                  <History aria-hidden className="size-4" />
                  History
                </Button>
                {/* An action, not a second badge: it names the status it moves the section to. */}
                <Button
                  size="sm"
                  title={`Move this section to the next status: ${nextStatusStep(status).actionLabel}`}
                  onClick={() => void stepStatus()}
                >
                  <ArrowRight aria-hidden className="size-4 rtl:rotate-180" />
                  {nextStatusStep(status).actionLabel}
                </Button>
              </span>
            ))}
          {narrow && saveState !== 'idle' && (
            <span className="basis-full">
              <SaveStateLabel state={saveState} />
            </span>
          )}
        </header>
      )}
      {!focusMode && section.chapterId !== null && (
        <ChapterPurposeLine
          chapterId={section.chapterId}
          purpose={purpose}
          canWrite={canWrite}
          onSaved={onPurposeSaved}
        />
      )}
      {!focusMode && canWrite && editor !== null && <EditorToolbar editor={editor} />}
      {offer !== null && (
        <DraftOffer
          draft={offer}
          storedHtml={section.html}
          storedAt={section.updatedAt}
          onRestore={restoreDraft}
          onDiscard={discardDraft}
        />
      )}
      {firstProject && empty && opensTheBook(bookShape, section.chapterId) && (
        <FirstProjectGuide changeCount={changeCount} />
      )}
      <EditorContent
        editor={editor}
        className={`mx-auto w-full max-w-3xl flex-1 px-6 py-6 ${sectionTextClasses}`}
      />
      {canWrite && (
        <VersionHistoryDialog
          open={historyOpen}
          onOpenChange={setHistoryOpen}
          sectionId={sectionId}
          readCurrentHtml={() => readText().html}
          restore={restoreVersion}
        />
      )}
    </div>
  );
}
