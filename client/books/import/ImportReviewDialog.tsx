// The review of a parsed manuscript: the new book's details, the detection mode, and the
// detected chapters, which the author may rename, merge, split at a scene break or drop before
// the book is written.

import { useState } from 'react';
import {
  Button,
  FormDialog,
  formatCount,
  logger,
  ProgressBar,
  SelectField,
  TextField,
} from '../../core';
import { BookTypeChoice } from '../create/BookTypeChoice';
import { useUserSeries } from '../library/libraryQueries';
import type { Book, BookType } from '../service/bookRows';
import type { CreateBookInput } from '../service/createBook';
import {
  manuscriptWords,
  splitModes,
  type ParsedChapter,
  type ParsedManuscript,
  type SplitMode,
} from './parsedManuscript';
import { parseManuscript } from './parseManuscript';
import { dropChapter, mergeWithNext, renameChapter, splitAtScene } from './reviewEdits';
import { useImportManuscript } from './useImportManuscript';

const newSeries = 'new-series';

export interface ImportReviewDialogProps {
  manuscript: ParsedManuscript;
  file: File;
  profileAuthor: string | null;
  onClose: () => void;
  onImported: (book: Book) => void;
}

function ChapterLine({
  chapter,
  position,
  isLast,
  onlyOne,
  disabled,
  onChange,
}: {
  chapter: ParsedChapter;
  position: number;
  isLast: boolean;
  onlyOne: boolean;
  disabled: boolean;
  onChange: (edit: (chapters: readonly ParsedChapter[]) => ParsedChapter[]) => void;
}) {
  const scenes = chapter.sections.length;
  return (
    <li
      className="space-y-2 rounded-lg border border-border p-3"
      aria-label={`Chapter ${position}`}
    >
      <div className="flex items-center gap-2">
        <span className="w-6 shrink-0 font-mono text-sm text-muted-foreground">
          {String(position).padStart(2, '0')}
        </span>
        <input
          aria-label={`Title of chapter ${position}`}
          className="h-9 min-w-0 flex-1 rounded-md border border-border bg-background px-2"
          value={chapter.title}
          disabled={disabled}
          onChange={(event) =>
            onChange((chapters) => renameChapter(chapters, chapter.id, event.target.value))
          }
        />
      </div>
      <div className="flex flex-wrap items-center gap-2 ps-8 text-sm">
        <span className="rounded-full bg-muted px-2 py-0.5">
          {scenes} {scenes === 1 ? 'scene' : 'scenes'}
        </span>
        <span className="text-muted-foreground">{formatCount(chapter.totalWordCount)} w</span>
        <span className="flex-1" />
        {scenes > 1 && (
          <select
            aria-label={`Split chapter ${position}`}
            className="h-8 rounded-md border border-border bg-background px-2"
            value=""
            disabled={disabled}
            onChange={(event) =>
              onChange((chapters) => splitAtScene(chapters, chapter.id, Number(event.target.value)))
            }
          >
            <option value="">Split at…</option>
            {chapter.sections.slice(1).map((section, index) => (
              <option key={section.id} value={index + 1}>
                {section.title}
              </option>
            ))}
          </select>
        )}
        {!isLast && (
          <Button
            size="sm"
            variant="outline"
            disabled={disabled}
            aria-label={`Merge chapter ${position} with the next`}
            onClick={() => onChange((chapters) => mergeWithNext(chapters, chapter.id))}
          >
            Merge with next
          </Button>
        )}
        {!onlyOne && (
          <Button
            size="sm"
            variant="ghost"
            disabled={disabled}
            aria-label={`Drop chapter ${position}`}
            onClick={() => onChange((chapters) => dropChapter(chapters, chapter.id))}
          >
            Drop
          </Button>
        )}
      </div>
    </li>
  );
}

function Figure({ label, value }: { label: string; value: number }) {
  return (
    <div className="rounded-lg bg-muted p-3 text-center">
      <p className="text-lg font-semibold">{formatCount(value)}</p>
      <p className="text-xs text-muted-foreground">{label}</p>
    </div>
  );
}

export function ImportReviewDialog({
  manuscript,
  file,
  profileAuthor,
  onClose,
  onImported,
}: ImportReviewDialogProps) {
  const series = useUserSeries();
  const [chapters, setChapters] = useState<readonly ParsedChapter[]>(manuscript.chapters);
  const [droppedImages, setDroppedImages] = useState(manuscript.droppedImages);
  const [title, setTitle] = useState(manuscript.suggestedTitle);
  const [author, setAuthor] = useState(manuscript.suggestedAuthor || profileAuthor || '');
  const [bookType, setBookType] = useState<BookType>('fiction');
  const [seriesChoice, setSeriesChoice] = useState('');
  const [newSeriesName, setNewSeriesName] = useState('');
  const [mode, setMode] = useState<SplitMode>('auto');
  const [reparsing, setReparsing] = useState(false);
  const { run, progress, importing } = useImportManuscript(onImported);

  const sceneCount = chapters.reduce((sum, chapter) => sum + chapter.sections.length, 0);

  const changeMode = async (next: SplitMode) => {
    setReparsing(true);
    try {
      const reparsed = await parseManuscript(file, next);
      setMode(next);
      setChapters(reparsed.chapters);
      setDroppedImages(reparsed.droppedImages);
    } catch (error) {
      logger.error('Failed to re-parse with split mode:', error);
    } finally {
      setReparsing(false);
    }
  };

  const submit = () => {
    const input: CreateBookInput = {
      title: title.trim() || manuscript.suggestedTitle,
      author: author.trim() || profileAuthor || 'Anonymous',
      bookType,
    };
    if (seriesChoice === newSeries) {
      if (newSeriesName.trim() !== '') input.createNewSeries = { name: newSeriesName.trim() };
    } else if (seriesChoice !== '') {
      input.seriesId = seriesChoice;
    }
    void run(input, chapters);
  };

  return (
    <FormDialog
      open
      wide
      onOpenChange={(open) => !open && !importing && onClose()}
      title="Import Manuscript"
      description="Review detected chapters and configure your new book before importing."
    >
      <form
        className="space-y-4"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <div className="grid grid-cols-3 gap-2">
          <Figure label="Word Count" value={manuscriptWords(chapters)} />
          <Figure label="Chapters Detected" value={chapters.length} />
          <Figure label="Scenes / Sections" value={sceneCount} />
        </div>
        {droppedImages > 0 && (
          <p role="note" className="rounded-md bg-muted p-2 text-sm">
            {droppedImages === 1
              ? '1 picture in the file was left out: sections hold text only.'
              : `${formatCount(droppedImages)} pictures in the file were left out: sections hold text only.`}
          </p>
        )}
        <div className="grid gap-4 sm:grid-cols-2">
          <TextField
            label="Book Title *"
            placeholder="Title of your book"
            value={title}
            onChange={(event) => setTitle(event.target.value)}
          />
          <TextField
            label="Author Name"
            placeholder="Author or Pen Name"
            value={author}
            onChange={(event) => setAuthor(event.target.value)}
          />
        </div>
        <BookTypeChoice label="Book Type" value={bookType} onChange={setBookType} />
        <SelectField
          label="Series (Optional)"
          value={seriesChoice}
          onChange={setSeriesChoice}
          emptyOption="Standalone book"
          options={[
            { value: newSeries, label: '+ Create New Series' },
            ...(series.data ?? []).map((entry) => ({ value: entry.id, label: entry.name })),
          ]}
        />
        {seriesChoice === newSeries && (
          <TextField
            label="New Series Name"
            placeholder="e.g., The Elysium Trilogy"
            value={newSeriesName}
            onChange={(event) => setNewSeriesName(event.target.value)}
          />
        )}
        <label className="block space-y-1 text-sm font-medium">
          <span>Chapter Splitting Detection{reparsing ? ' (Updating...)' : ''}</span>
          <select
            className="h-10 w-full rounded-md border border-border bg-background px-3 font-normal"
            value={mode}
            disabled={reparsing || importing}
            onChange={(event) => void changeMode(event.target.value as SplitMode)}
          >
            {splitModes.map((entry) => (
              <option key={entry.value} value={entry.value}>
                {entry.label}
              </option>
            ))}
          </select>
        </label>
        <section className="space-y-2">
          <h3 className="text-sm font-medium">Detected Chapters ({chapters.length})</h3>
          <ol className="max-h-80 space-y-2 overflow-y-auto">
            {chapters.map((chapter, index) => (
              <ChapterLine
                key={chapter.id}
                chapter={chapter}
                position={index + 1}
                isLast={index === chapters.length - 1}
                onlyOne={chapters.length === 1}
                disabled={importing || reparsing}
                onChange={(edit) => setChapters(edit)}
              />
            ))}
          </ol>
        </section>
        {progress !== null && (
          <div className="space-y-1" aria-live="polite">
            <ProgressBar percent={progress.percent} />
          </div>
        )}
        <div className="flex flex-wrap justify-end gap-2">
          <Button variant="outline" disabled={importing} onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" disabled={importing || reparsing || title.trim() === ''}>
            {importing ? (progress?.text ?? 'Importing...') : 'Create & Open Book'}
          </Button>
        </div>
      </form>
    </FormDialog>
  );
}
