import * as Tooltip from '@radix-ui/react-tooltip';
import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { createQueryClient } from '../../core/testing';
import type { Chapter, Part } from '../service/bookRows';
import { ChapterSettingsDialog } from './ChapterSettingsDialog';

const chapter: Chapter = {
  id: 'c1',
  book_id: 'b1',
  part_id: null,
  title: 'Arrival',
  order_index: 0,
  target_word_count: 1200,
  word_count: 0,
  status: 'draft',
};
const parts: Part[] = [
  {
    id: 'p1',
    book_id: 'b1',
    title: 'The Crossing',
    order_index: 0,
    target_word_count: 0,
    word_count: 0,
  },
];

function renderDialog() {
  const onSave = vi.fn(async () => true);
  const onDelete = vi.fn(async () => true);
  const onClose = vi.fn();
  render(
    <QueryClientProvider client={createQueryClient()}>
      <Tooltip.Provider>
        <ChapterSettingsDialog
          chapter={chapter}
          parts={parts}
          onClose={onClose}
          onSave={onSave}
          onDelete={onDelete}
        />
      </Tooltip.Provider>
    </QueryClientProvider>,
  );
  return { onSave, onDelete, onClose };
}

describe('the chapter settings', () => {
  it('saves the title trimmed, the chosen part and the goal, then closes', async () => {
    const { onSave, onClose } = renderDialog();
    const user = userEvent.setup();
    expect(screen.getByLabelText('Target Word Count')).toHaveValue(1200);
    await user.clear(screen.getByLabelText('Chapter Title'));
    await user.type(screen.getByLabelText('Chapter Title'), ' Landfall ');
    await user.selectOptions(screen.getByLabelText('Part'), 'The Crossing');
    await user.clear(screen.getByLabelText('Target Word Count'));
    await user.click(screen.getByRole('button', { name: 'Save Changes' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSave).toHaveBeenCalledWith({ title: 'Landfall', part_id: 'p1', target_word_count: 0 });
  });

  it('holds Save while the title is blank and hands the unlink choice to the delete', async () => {
    const { onSave, onDelete } = renderDialog();
    const user = userEvent.setup();
    await user.clear(screen.getByLabelText('Chapter Title'));
    expect(screen.getByRole('button', { name: 'Save Changes' })).toBeDisabled();
    expect(onSave).not.toHaveBeenCalled();

    await user.click(screen.getByLabelText(/Also unlink from Plotweave/));
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(onDelete).toHaveBeenCalledWith(true));
  });
});
