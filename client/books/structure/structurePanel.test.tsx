import { QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { createQueryClient, FakeBackend, json, startFakeBackend } from '../../core/testing';
import { permissionsOf } from '../permissions/bookPermissions';
import { sectionStatusEvent } from './structureQueries';
import { StructurePanel } from './StructurePanel';

const bookId = 'book-1';
const chapter = (id: string, title: string, order_index: number) => ({
  id,
  book_id: bookId,
  part_id: null,
  title,
  order_index,
  target_word_count: 0,
  word_count: 0,
  status: 'draft',
});
const section = (id: string, chapter_id: string, word_count: number, target_word_count = 0) => ({
  id,
  chapter_id,
  title: `Title ${id}`,
  order_index: 0,
  word_count,
  target_word_count,
  status: 'draft',
});

function renderPanel(selectedSectionId: string | null, parts: () => Response = () => json([])) {
  const backend = new FakeBackend()
    .on('GET', '/rest/v1/parts', parts)
    .on('GET', '/rest/v1/chapters', () =>
      json([chapter('empty', 'Blank Chapter', 0), chapter('full', 'Written Chapter', 1)]),
    )
    .on('GET', '/rest/v1/sections', () =>
      json([section('s-full', 'full', 250, 200), section('s-empty', 'empty', 0)]),
    )
    .on('GET', '/rest/v1/books', () => json({ id: bookId }))
    .on('DELETE', '/rest/v1/chapters', () => new Response(null, { status: 204 }))
    .on('DELETE', '/rest/v1/sections', () => new Response(null, { status: 204 }));
  startFakeBackend(backend);
  const onSelectSection = vi.fn();
  render(
    <QueryClientProvider client={createQueryClient()}>
      <StructurePanel
        bookId={bookId}
        selectedSectionId={selectedSectionId}
        onSelectSection={onSelectSection}
        permissions={permissionsOf('owner')}
      />
    </QueryClientProvider>,
  );
  return { backend, onSelectSection };
}

describe('the structure panel', () => {
  it('selects the first section of the first chapter that has one', async () => {
    const { backend, onSelectSection } = renderPanel(null);
    await waitFor(() => expect(onSelectSection).toHaveBeenCalledWith('s-empty'));
    const listing = backend.requestsTo('GET', '/rest/v1/sections')[0];
    expect(listing?.query.get('select')).not.toContain('content');
  });

  it('shows a full bar past the goal and applies a status event without re-reading', async () => {
    const { backend } = renderPanel('s-full');
    const row = await screen.findByTestId('section:s-full');
    expect(within(row).getByText('250 / 200')).toBeInTheDocument();
    expect(within(row).getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');
    const reads = backend.requestsTo('GET', '/rest/v1/sections').length;

    act(() => {
      window.dispatchEvent(
        new CustomEvent(sectionStatusEvent, {
          detail: { sectionId: 's-full', status: 'completed' },
        }),
      );
    });

    expect(await within(row).findByText('Completed')).toBeInTheDocument();
    expect(backend.requestsTo('GET', '/rest/v1/sections')).toHaveLength(reads);
  });

  it('asks before deleting a chapter that holds text, naming what goes', async () => {
    const { backend } = renderPanel('s-full');
    const row = await screen.findByTestId('chapter:full');
    await userEvent.click(within(row).getByRole('button', { name: 'Chapter settings' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Delete' }));

    const confirm = await screen.findByRole('alertdialog');
    expect(confirm).toHaveTextContent('Delete "Written Chapter"?');
    expect(confirm).toHaveTextContent('Its 1 section and 250 words will be permanently deleted.');
    expect(backend.requestsTo('DELETE', '/rest/v1/chapters')).toHaveLength(0);
    await userEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));

    await waitFor(() => expect(backend.requestsTo('DELETE', '/rest/v1/chapters')).toHaveLength(1));
  });

  it('puts a chapter given a part in its settings last in that part', async () => {
    const { backend } = renderPanel('s-full', () =>
      json([
        {
          id: 'p1',
          book_id: bookId,
          title: 'The Crossing',
          order_index: 0,
          target_word_count: 0,
          word_count: 0,
        },
      ]),
    );
    backend.on('PATCH', '/rest/v1/chapters', () => json(chapter('empty', 'Blank Chapter', 2)));
    const row = await screen.findByTestId('chapter:empty');
    await userEvent.click(within(row).getByRole('button', { name: 'Chapter settings' }));
    await userEvent.selectOptions(await screen.findByLabelText('Part'), 'The Crossing');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));

    await waitFor(() => expect(backend.requestsTo('PATCH', '/rest/v1/chapters')).toHaveLength(1));
    expect(backend.requestsTo('PATCH', '/rest/v1/chapters')[0]?.body).toEqual({
      title: 'Blank Chapter',
      part_id: 'p1',
      target_word_count: 0,
      order_index: 2,
    });
  });

  it('deletes an empty section at once', async () => {
    const { backend } = renderPanel('s-empty');
    const row = await screen.findByTestId('section:s-empty');
    await userEvent.click(within(row).getByRole('button', { name: 'Section settings' }));
    await userEvent.click(await screen.findByRole('button', { name: 'Delete' }));

    await waitFor(() => expect(backend.requestsTo('DELETE', '/rest/v1/sections')).toHaveLength(1));
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });

  it('shows a failed read with a retry instead of loading for ever', async () => {
    let down = true;
    renderPanel('s-full', () =>
      down
        ? json({ code: 'XX000', message: 'disk I/O error', details: null, hint: null }, 500)
        : json([]),
    );
    expect(
      await screen.findByText("The book's structure could not be loaded.", undefined, {
        timeout: 5000,
      }),
    ).toBeInTheDocument();
    expect(screen.getByText('disk I/O error')).toBeInTheDocument();
    down = false;
    await userEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(await screen.findByTestId('chapter:full')).toBeInTheDocument();
  });
});
