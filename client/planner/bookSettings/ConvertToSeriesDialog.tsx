// Makes a standalone book the first book of a new series: the series is created with the book's
// description and genre, and the book joins it as book 1.

import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import {
  analytics,
  Checkbox,
  FormDialog,
  RecordForm,
  toast,
  useAuth,
  type FormValues,
} from '../../core';
import { bookKeys, bookRecord, seriesRecord, type Book } from '../../books';
import { showFailure } from '../failureNotice';

export interface ConvertToSeriesDialogProps {
  book: Book;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function ConvertToSeriesDialog({ book, open, onOpenChange }: ConvertToSeriesDialogProps) {
  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Convert Book to Series"
      description="Convert this standalone book into the first book of a new series. You can migrate existing characters and locations to the series."
    >
      {open && <ConvertForm book={book} onClose={() => onOpenChange(false)} />}
    </FormDialog>
  );
}

function ConvertForm({ book, onClose }: { book: Book; onClose: () => void }) {
  const { user } = useAuth();
  const queryClient = useQueryClient();
  const [primary, setPrimary] = useState(true);

  const convert = async (values: FormValues): Promise<boolean> => {
    if (user === null) {
      showFailure(null, 'User not authenticated');
      return false;
    }
    const name = String(values.name);
    try {
      const series = await seriesRecord.insert({
        user_id: user.id,
        name,
        description: book.description,
        genre: book.genre,
      });
      await bookRecord.update(book.id, {
        series_id: series.id,
        series_order: 1,
        is_series_primary: primary,
      });
    } catch (error) {
      showFailure(error, 'Failed to convert book to series');
      return false;
    } finally {
      await Promise.all(
        [['books'], bookKeys.book(book.id), bookKeys.series(user.id)].map((queryKey) =>
          queryClient.invalidateQueries({ queryKey }),
        ),
      );
    }
    analytics().track('series_created', { source: 'book_conversion' });
    analytics().track('book_converted_to_series', {
      migrate_characters: false,
      migrate_locations: false,
    });
    toast({
      title: 'Book converted to series',
      description: `"${name}" has been created and your book has been added as the first book.`,
    });
    return true;
  };

  return (
    <RecordForm
      fields={[
        {
          kind: 'text',
          name: 'name',
          label: 'Series Name *',
          placeholder: 'Enter series name',
          required: true,
        },
      ]}
      initial={{ name: book.title }}
      onSave={convert}
      onClose={onClose}
      onCancel={onClose}
      saveLabel="Convert to Series"
      holdSaveWhileBlank
    >
      <Checkbox
        label="Set this book as the primary book in the series"
        checked={primary}
        onChange={setPrimary}
      />
      <p className="text-sm text-muted-foreground">
        Moving this book’s characters and locations into the series is not available yet in this
        version of Lumeric; they stay in this book.
      </p>
    </RecordForm>
  );
}
