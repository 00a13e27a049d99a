// The create-book dialog: a blank book (title, type, author, series and, for fiction, a genre
// template) or one imported from a manuscript file, reviewed in a dialog of its own.
// After a failure the fields and the attempt stay, so "Create Book" again retries the same book.

import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import {
  Button,
  Checkbox,
  FormDialog,
  SelectField,
  TabButton,
  TextField,
  useProfile,
} from '../../core';
import type { ParsedManuscript } from '../import/parsedManuscript';
import { useUserSeries } from '../library/libraryQueries';
import type { Book, BookType } from '../service/bookRows';
import { CreationAttempt, type CreateBookInput } from '../service/createBook';
import type { GenreTemplate } from '../service/genreTemplates';
import { BookTypeChoice } from './BookTypeChoice';
import { TemplatePicker } from './TemplatePicker';
import { useCreateBook } from './useCreateBook';

export interface CreateBookDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onCreated: (book: Book) => void;
  title?: string;
  description?: string;
}

// The import (its converters' client side and the HTML cleaner) loads when its tab is chosen.
const ImportManuscriptTab = lazy(() =>
  import('../import/ImportManuscriptTab').then((module) => ({
    default: module.ImportManuscriptTab,
  })),
);
const ImportReviewDialog = lazy(() =>
  import('../import/ImportReviewDialog').then((module) => ({
    default: module.ImportReviewDialog,
  })),
);

interface Fields {
  title: string;
  bookType: BookType;
  author: string;
  inSeries: boolean;
  seriesId: string;
  newSeriesName: string | null;
  useTemplate: boolean;
  template: GenreTemplate | null;
}

const emptyFields: Fields = {
  title: '',
  bookType: 'fiction',
  author: '',
  inSeries: false,
  seriesId: '',
  newSeriesName: null,
  useTemplate: false,
  template: null,
};

/** The input to hand over, or null while the series choice is incomplete. */
export function creationInput(
  fields: Fields,
  profileAuthor: string | null,
): CreateBookInput | null {
  const input: CreateBookInput = {
    title: fields.title.trim(),
    author: fields.author.trim() || profileAuthor || 'Anonymous',
    bookType: fields.bookType,
  };
  if (fields.inSeries) {
    if (fields.newSeriesName !== null) {
      if (fields.newSeriesName.trim() === '') return null;
      input.createNewSeries = { name: fields.newSeriesName.trim() };
    } else if (fields.seriesId !== '') {
      input.seriesId = fields.seriesId;
    } else {
      return null;
    }
  }
  if (fields.useTemplate && fields.template !== null) input.applyTemplate = fields.template;
  return input;
}

export function CreateBookDialog({
  open,
  onOpenChange,
  onCreated,
  title = 'Create New Book',
  description = 'Create a new book to start planning. You can begin planning immediately.',
}: CreateBookDialogProps) {
  const { profile } = useProfile();
  const series = useUserSeries();
  const { create, creating } = useCreateBook();
  const [fields, setFields] = useState<Fields>(emptyFields);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [way, setWay] = useState<'blank' | 'import'>('blank');
  const [review, setReview] = useState<{ manuscript: ParsedManuscript; file: File } | null>(null);
  const attempt = useRef(new CreationAttempt());
  const profileAuthor = profile?.pen_name || profile?.full_name || null;
  const set = (changes: Partial<Fields>) => setFields((current) => ({ ...current, ...changes }));

  useEffect(() => {
    if (profileAuthor === null) return;
    setFields((current) =>
      current.author === '' ? { ...current, author: profileAuthor } : current,
    );
  }, [profileAuthor]);

  const reset = () => {
    setFields({ ...emptyFields, author: profileAuthor ?? '' });
    attempt.current = new CreationAttempt();
  };

  const close = () => {
    reset();
    setWay('blank');
    onOpenChange(false);
  };

  const submit = async () => {
    if (fields.bookType === 'fiction' && fields.useTemplate && fields.template === null) {
      setPickerOpen(true);
      return;
    }
    const input = creationInput(
      fields.bookType === 'fiction' ? fields : { ...fields, useTemplate: false },
      profileAuthor,
    );
    if (input === null || input.title === '') return;
    const created = await create(input, attempt.current);
    if (created === null) return;
    reset();
    onCreated(created.book);
  };

  const seriesList = series.data ?? [];
  return (
    <>
      <FormDialog
        open={open}
        onOpenChange={(isOpen) => (isOpen ? onOpenChange(true) : close())}
        title={title}
        description={description}
      >
        <div role="tablist" className="inline-flex gap-1 rounded-lg bg-muted p-1">
          <TabButton active={way === 'blank'} onClick={() => setWay('blank')} label="Start Blank" />
          <TabButton
            active={way === 'import'}
            onClick={() => setWay('import')}
            label="Import Manuscript"
            badge="Beta"
          />
        </div>
        {way === 'import' ? (
          <Suspense fallback={<p className="text-sm text-muted-foreground">Loading...</p>}>
            <ImportManuscriptTab
              onCancel={close}
              onParsed={(manuscript, file) => {
                setReview({ manuscript, file });
                close();
              }}
            />
          </Suspense>
        ) : (
          <form
            className="space-y-4"
            onSubmit={(event) => {
              event.preventDefault();
              void submit();
            }}
          >
            <TextField
              label="Title *"
              placeholder="Enter book title"
              value={fields.title}
              onChange={(event) => set({ title: event.target.value })}
            />
            <BookTypeChoice
              label="Book Type *"
              value={fields.bookType}
              onChange={(bookType) => set({ bookType })}
            />
            <TextField
              label="Author"
              placeholder="Enter author name (optional)"
              value={fields.author}
              onChange={(event) => set({ author: event.target.value })}
            />
            <Checkbox
              label="Does this belong to a series?"
              checked={fields.inSeries}
              onChange={(inSeries) => set({ inSeries, seriesId: '', newSeriesName: null })}
            />
            {fields.inSeries &&
              (fields.newSeriesName === null ? (
                <div className="flex items-end gap-2">
                  {seriesList.length > 0 && (
                    <div className="flex-1">
                      <SelectField
                        label="Select existing series"
                        value={fields.seriesId}
                        onChange={(seriesId) => set({ seriesId })}
                        emptyOption="Select existing series"
                        options={seriesList.map((entry) => ({
                          value: entry.id,
                          label: entry.name,
                        }))}
                      />
                    </div>
                  )}
                  <Button
                    variant="outline"
                    onClick={() => set({ newSeriesName: '', seriesId: '' })}
                  >
                    Create New Series
                  </Button>
                </div>
              ) : (
                <div className="flex items-end gap-2">
                  <input
                    aria-label="Series name"
                    placeholder="Enter series name"
                    className="h-10 flex-1 rounded-md border border-border bg-background px-3"
                    value={fields.newSeriesName}
                    onChange={(event) => set({ newSeriesName: event.target.value })}
                  />
                  <Button variant="outline" onClick={() => set({ newSeriesName: null })}>
                    Cancel
                  </Button>
                </div>
              ))}
            {fields.bookType === 'fiction' && (
              <div className="space-y-1">
                <Checkbox
                  label="Apply genre template (optional)"
                  checked={fields.useTemplate}
                  onChange={(useTemplate) => {
                    set({ useTemplate });
                    if (useTemplate && fields.template === null) setPickerOpen(true);
                  }}
                />
                {fields.useTemplate && fields.template !== null && (
                  <p className="text-sm text-muted-foreground">
                    Template: {fields.template.genre} - {fields.template.characters.length}{' '}
                    characters, {fields.template.arcs.length} arcs,{' '}
                    {fields.template.locations.length} locations
                  </p>
                )}
              </div>
            )}
            <div className="flex justify-end gap-2">
              <Button variant="outline" onClick={close}>
                Cancel
              </Button>
              <Button type="submit" disabled={creating || fields.title.trim() === ''}>
                {creating ? 'Creating...' : 'Create Book'}
              </Button>
            </div>
          </form>
        )}
        <TemplatePicker
          open={pickerOpen}
          onCancel={() => setPickerOpen(false)}
          onApply={(template) => {
            set({ template, useTemplate: true });
            setPickerOpen(false);
          }}
        />
      </FormDialog>
      {review !== null && (
        <Suspense fallback={null}>
          <ImportReviewDialog
            manuscript={review.manuscript}
            file={review.file}
            profileAuthor={profileAuthor}
            onClose={() => setReview(null)}
            onImported={(book) => {
              setReview(null);
              onCreated(book);
            }}
          />
        </Suspense>
      )}
    </>
  );
}
