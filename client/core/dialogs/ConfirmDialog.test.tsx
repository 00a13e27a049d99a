import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { ConfirmDialog, deleteConfirmationText } from './ConfirmDialog';

function DeleteBook({ onDelete }: { onDelete: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Delete book</button>
      <ConfirmDialog
        open={open}
        onOpenChange={setOpen}
        title="Delete book"
        description={deleteConfirmationText('book')}
        confirmLabel="Delete"
        onConfirm={onDelete}
      />
    </>
  );
}

function renderDialog() {
  const deleted: string[] = [];
  render(<DeleteBook onDelete={() => deleted.push('book')} />);
  fireEvent.click(screen.getByRole('button', { name: 'Delete book' }));
  return deleted;
}

describe('ConfirmDialog', () => {
  it('runs the action only after the destructive button', () => {
    const deleted = renderDialog();
    expect(
      screen.getByText('Are you sure you want to delete this book? This action cannot be undone.'),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    expect(deleted).toEqual(['book']);
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
  });

  it.each([
    {
      name: 'Cancel',
      close: () => fireEvent.click(screen.getByRole('button', { name: 'Cancel' })),
    },
    {
      name: 'Escape',
      close: () => fireEvent.keyDown(screen.getByRole('alertdialog'), { key: 'Escape' }),
    },
  ])('closes with no effect on $name', ({ close }) => {
    const deleted = renderDialog();
    close();
    expect(screen.queryByRole('alertdialog')).not.toBeInTheDocument();
    expect(deleted).toEqual([]);
  });
});
