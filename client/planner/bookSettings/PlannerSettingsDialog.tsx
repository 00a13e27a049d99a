// The book's settings as the planner shows them: cover, basic information, type and genre, the
// word target and the book's series, for the book's owner.

import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import {
  Button,
  FormDialog,
  RecordForm,
  toast,
  useImageUpload,
  type FieldSpec,
  type FormValues,
} from '../../core';
import { genresByType, useUpdateBook, type Book, type BookType } from '../../books';
import { showFailure } from '../failureNotice';
import { ConvertToSeriesDialog } from './ConvertToSeriesDialog';

export interface PlannerSettingsDialogProps {
  book: Book;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

const typeChoices: { value: BookType; label: string }[] = [
  { value: 'fiction', label: 'Fiction' },
  { value: 'non-fiction', label: 'Non-Fiction' },
];

function settingsFields(book: Book, held: FormValues): FieldSpec[] {
  const type: BookType = held.book_type === 'non-fiction' ? 'non-fiction' : 'fiction';
  const typeChanged = held.book_type !== (book.book_type ?? 'fiction');
  return [
    {
      kind: 'image',
      name: 'cover_image_url',
      label: 'Book Cover',
      hint: 'Upload a cover for your book. This will be visible on your public bylane page.',
      entityType: 'work',
      entityId: book.id,
      aspectRatio: 8.5 / 11.5,
      bucketName: 'planner-images',
    },
    {
      kind: 'text',
      name: 'title',
      label: 'Title *',
      placeholder: 'Enter book title',
      required: true,
      group: 'Basic Information',
    },
    {
      kind: 'text',
      name: 'subtitle',
      label: 'Subtitle',
      placeholder: 'Enter subtitle (optional)',
      group: 'Basic Information',
    },
    {
      kind: 'text',
      name: 'author',
      label: 'Author',
      placeholder: 'Enter author name',
      group: 'Basic Information',
    },
    {
      kind: 'longText',
      name: 'description',
      label: 'Description',
      placeholder: 'Enter book description',
      group: 'Basic Information',
    },
    {
      kind: 'select',
      name: 'book_type',
      label: 'Book Type',
      options: typeChoices,
      clears: ['genre'],
      hint: typeChanged
        ? 'Changing book type will reset the genre. Make sure this is what you want.'
        : undefined,
      group: 'Type & Genre',
    },
    {
      kind: 'select',
      name: 'genre',
      label: 'Genre',
      emptyOption: 'Select genre',
      options: genresByType[type].map((genre) => ({ value: genre, label: genre })),
      group: 'Type & Genre',
    },
    {
      kind: 'number',
      name: 'target_word_count',
      label: 'Target Word Count',
      placeholder: 'Enter target word count',
      min: 0,
      whole: true,
      group: 'Writing Goals',
    },
  ];
}

export function PlannerSettingsDialog({ book, open, onOpenChange }: PlannerSettingsDialogProps) {
  const [converting, setConverting] = useState(false);
  return (
    <>
      <FormDialog
        open={open}
        onOpenChange={onOpenChange}
        title="Book Settings"
        description="Manage your book metadata and settings."
        wide
      >
        {open && (
          <SettingsForm
            key={book.id}
            book={book}
            onClose={() => onOpenChange(false)}
            onConvert={() => {
              onOpenChange(false);
              setConverting(true);
            }}
          />
        )}
      </FormDialog>
      <ConvertToSeriesDialog book={book} open={converting} onOpenChange={setConverting} />
    </>
  );
}

function SettingsForm(props: { book: Book; onClose: () => void; onConvert: () => void }) {
  const { book } = props;
  const navigate = useNavigate();
  const update = useUpdateBook({
    onFailed: (error) => showFailure(error, 'Failed to update book metadata'),
  });
  const images = useImageUpload();
  const initial: FormValues = {
    cover_image_url: book.cover_image_url,
    title: book.title,
    subtitle: book.subtitle,
    author: book.author,
    description: book.description,
    book_type: book.book_type ?? 'fiction',
    genre: book.genre,
    target_word_count: book.target_word_count,
  };

  const save = async (values: FormValues): Promise<boolean> => {
    try {
      await update.mutateAsync({
        id: book.id,
        changes: {
          cover_image_url: values.cover_image_url as string | null,
          title: String(values.title),
          subtitle: values.subtitle as string | null,
          author: values.author as string | null,
          description: values.description as string | null,
          book_type: values.book_type as BookType,
          genre: values.genre as string | null,
          target_word_count: (values.target_word_count as number | null) ?? 0,
        },
      });
    } catch {
      return false; // the failure was shown by the update
    }
    // The replaced cover is removed only now that the book no longer points at it.
    if (book.cover_image_url !== values.cover_image_url) {
      void images.deleteImage(book.cover_image_url);
    }
    toast({ title: 'Settings saved', description: 'Book metadata updated successfully' });
    return true;
  };

  return (
    <RecordForm
      fields={(held) => settingsFields(book, held)}
      initial={initial}
      onSave={save}
      onClose={props.onClose}
      saveLabel="Save Changes"
      holdSaveWhileBlank
    >
      <section className="space-y-2">
        <h3 className="pt-2 text-sm font-semibold">Series</h3>
        {book.series_id !== null ? (
          <div className="flex flex-wrap items-center justify-between gap-2">
            <p className="text-sm">This book is part of a series.</p>
            <Button
              type="button"
              variant="outline"
              size="sm"
              onClick={() => navigate(`/app/series/${book.series_id}?fromBook=${book.id}`)}
            >
              View Series
            </Button>
          </div>
        ) : (
          <div className="flex flex-wrap items-center justify-between gap-2">
            <p className="text-sm">
              Convert this standalone book into the first book of a new series.
            </p>
            <Button type="button" variant="outline" size="sm" onClick={props.onConvert}>
              Convert to Series
            </Button>
          </div>
        )}
      </section>
    </RecordForm>
  );
}
