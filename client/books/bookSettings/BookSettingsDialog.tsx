// The book's metadata and cover, for its owner only; others get nothing rendered.

import { useState } from 'react';
import {
  DialogForm,
  FieldFrame,
  FormDialog,
  ImageField,
  parseCount,
  SelectField,
  TargetField,
  TextField,
  toast,
  useImageUpload,
} from '../../core';
import { BookTypeChoice } from '../create/BookTypeChoice';
import { useBookPermissions, useUpdateBook } from '../service/bookQueries';
import type { Book, BookType } from '../service/bookRows';
import { genresByType } from './genres';

export interface BookSettingsDialogProps {
  book: Book;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function BookSettingsDialog({ book, open, onOpenChange }: BookSettingsDialogProps) {
  const { isOwner } = useBookPermissions(book.id);
  if (!isOwner) return null;
  return (
    <FormDialog
      open={open}
      onOpenChange={onOpenChange}
      title="Book Settings"
      description="Update your book's metadata and settings"
      wide
    >
      {open && <SettingsForm key={book.id} book={book} onClose={() => onOpenChange(false)} />}
    </FormDialog>
  );
}

const nullWhenBlank = (text: string): string | null => (text.trim() === '' ? null : text.trim());

function SettingsForm({ book, onClose }: { book: Book; onClose: () => void }) {
  const update = useUpdateBook();
  const images = useImageUpload();
  const [cover, setCover] = useState(book.cover_image_url);
  const [title, setTitle] = useState(book.title);
  const [subtitle, setSubtitle] = useState(book.subtitle ?? '');
  const [author, setAuthor] = useState(book.author ?? '');
  const [bookType, setBookType] = useState<BookType>(book.book_type ?? 'fiction');
  const [genre, setGenre] = useState(book.genre ?? '');
  const [description, setDescription] = useState(book.description ?? '');
  const [target, setTarget] = useState(String(book.target_word_count));
  const [typeChanged, setTypeChanged] = useState(false);

  const save = async () => {
    try {
      await update.mutateAsync({
        id: book.id,
        changes: {
          cover_image_url: cover,
          title: title.trim(),
          subtitle: nullWhenBlank(subtitle),
          author: nullWhenBlank(author),
          book_type: bookType,
          genre: nullWhenBlank(genre),
          description: nullWhenBlank(description),
          target_word_count: parseCount(target),
        },
      });
    } catch {
      return; // the failure was reported by the update
    }
    // The replaced cover is removed only now that the book no longer points at it.
    if (book.cover_image_url !== cover) void images.deleteImage(book.cover_image_url);
    toast({ title: 'Settings saved', description: 'Book metadata updated successfully' });
    onClose();
  };

  return (
    <DialogForm
      onSubmit={() => void save()}
      busy={update.isPending}
      saveLabel="Save Changes"
      saveDisabled={title.trim() === ''}
    >
      <ImageField
        label="Book Cover"
        description="Upload a cover for your book. This will be used in exports and on your public bylane page."
        value={cover}
        onChange={setCover}
        entityType="work"
        entityId={book.id}
        aspectRatio={8.5 / 11.5}
      />
      <TextField label="Title" value={title} onChange={(event) => setTitle(event.target.value)} />
      <TextField
        label="Subtitle"
        placeholder="Optional"
        value={subtitle}
        onChange={(event) => setSubtitle(event.target.value)}
      />
      <TextField
        label="Author"
        value={author}
        onChange={(event) => setAuthor(event.target.value)}
      />
      <BookTypeChoice
        label="Book Type"
        value={bookType}
        onChange={(value) => {
          setBookType(value);
          setGenre('');
          setTypeChanged(true);
        }}
      />
      {typeChanged && (
        <p className="rounded-md bg-amber-500/10 p-2 text-sm text-amber-800 dark:text-amber-200">
          Switching book type may hide existing planner data. Fiction data (characters, arcs,
          locations) will be hidden for non-fiction books, and vice versa.
        </p>
      )}
      <SelectField
        label="Genre"
        value={genre}
        onChange={setGenre}
        emptyOption="Select a genre"
        options={genresByType[bookType].map((name) => ({ value: name, label: name }))}
      />
      <FieldFrame label="Description">
        {(id) => (
          <textarea
            id={id}
            rows={4}
            placeholder="Brief description of your book"
            className="w-full rounded-md border border-border bg-background p-3"
            value={description}
            onChange={(event) => setDescription(event.target.value)}
          />
        )}
      </FieldFrame>
      <TargetField value={target} onChange={setTarget} />
    </DialogForm>
  );
}
