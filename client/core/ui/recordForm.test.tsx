import * as Tooltip from '@radix-ui/react-tooltip';
import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { defineRecord } from '../data/defineRecord';
import { createQueryClient, FakeBackend, json, startFakeBackend } from '../testing';
import { ToastViewport } from '../notify/ToastViewport';
import { checkValues, relationField, type FieldSpec, type FormValues } from './recordFields';
import { RecordForm } from './RecordForm';

const series = defineRecord<'series', { id: string; name: string }>({
  table: 'series',
  parentKey: 'user_id',
  select: 'id,name',
});

const fields: FieldSpec[] = [
  { kind: 'text', name: 'name', label: 'Name', required: true },
  { kind: 'longText', name: 'backstory', label: 'Backstory' },
  { kind: 'number', name: 'age', label: 'Age', min: 0, whole: true },
  {
    kind: 'select',
    name: 'role',
    label: 'Role',
    emptyOption: 'No role',
    options: [
      { value: 'protagonist', label: 'Protagonist' },
      { value: 'antagonist', label: 'Antagonist' },
    ],
  },
  { kind: 'tags', name: 'traits', label: 'Traits' },
  { kind: 'date', name: 'born', label: 'Born' },
  { kind: 'image', name: 'image_url', label: 'Portrait', entityType: 'character' },
  relationField({
    name: 'series_id',
    label: 'Series',
    emptyOption: 'No series',
    record: series,
    parentId: 'user-1',
    labelOf: (row) => row.name,
  }),
];

const blank: FormValues = {
  name: '',
  backstory: null,
  age: null,
  role: null,
  traits: [],
  born: null,
  image_url: null,
  series_id: null,
};

function renderForm(
  onSave: (values: FormValues) => Promise<boolean>,
  seriesAnswer = () => json([{ id: 's1', name: 'The Tides' }]),
) {
  startFakeBackend(new FakeBackend().on('GET', '/rest/v1/series', seriesAnswer));
  const onClose = vi.fn();
  render(
    <QueryClientProvider client={createQueryClient()}>
      <Tooltip.Provider>
        <ToastViewport />
        <RecordForm fields={fields} initial={blank} onSave={onSave} onClose={onClose} />
      </Tooltip.Provider>
    </QueryClientProvider>,
  );
  return { onClose };
}

describe('a record form from field descriptions', () => {
  it('hands every kind of field to the save as the record stores it, then closes', async () => {
    const onSave = vi.fn(async () => true);
    const { onClose } = renderForm(onSave);
    const user = userEvent.setup();

    await user.type(screen.getByLabelText('Name'), '  Mara Quill ');
    await user.type(screen.getByLabelText('Backstory'), 'Grew up by the sea.');
    await user.type(screen.getByLabelText('Age'), '34');
    await user.selectOptions(screen.getByLabelText('Role'), 'antagonist');
    await user.type(screen.getByLabelText('Traits'), 'stubborn,kind{Enter}stubborn,');
    await user.type(screen.getByLabelText('Born'), '1990-04-02');
    await user.selectOptions(await screen.findByLabelText('Series'), 'The Tides');
    expect(screen.getByText('Portrait')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Save' }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSave).toHaveBeenCalledWith({
      name: 'Mara Quill',
      backstory: 'Grew up by the sea.',
      age: 34,
      role: 'antagonist',
      traits: ['stubborn', 'kind'],
      born: '1990-04-02',
      image_url: null,
      series_id: 's1',
    });
  });

  it('refuses a blank required field with the dialogs’ error, writing nothing', async () => {
    const onSave = vi.fn(async () => true);
    renderForm(onSave);
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(await screen.findByText('Name cannot be empty')).toBeInTheDocument();
    expect(onSave).not.toHaveBeenCalled();
  });

  it('says "Saving..." while the save runs and stays open when it fails', async () => {
    let finish: (saved: boolean) => void = () => undefined;
    const onSave = vi.fn(() => new Promise<boolean>((resolve) => (finish = resolve)));
    const { onClose } = renderForm(onSave);
    await userEvent.type(screen.getByLabelText('Name'), 'Mara');
    await userEvent.click(screen.getByRole('button', { name: 'Save' }));

    expect(await screen.findByRole('button', { name: 'Saving...' })).toBeDisabled();
    finish(false);
    expect(await screen.findByRole('button', { name: 'Save' })).toBeEnabled();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Name')).toHaveValue('Mara');
  });

  it('says so with a retry when the related records cannot be loaded', async () => {
    renderForm(
      async () => true,
      () => json({ code: 'XX000', message: 'no series table', details: null, hint: null }, 500),
    );
    expect(
      await screen.findByText('The choices for Series could not be loaded.', undefined, {
        timeout: 5000,
      }),
    ).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Retry' })).toBeInTheDocument();
  });
});

describe('fields that follow another field', () => {
  const kinds: Record<string, string[]> = { sea: ['Gull', 'Tern'], land: ['Wren'] };
  const birdFields = (held: FormValues): FieldSpec[] => [
    {
      kind: 'select',
      name: 'kind',
      label: 'Kind',
      options: Object.keys(kinds).map((kind) => ({ value: kind, label: kind })),
      clears: ['bird'],
      group: 'Where',
    },
    {
      kind: 'select',
      name: 'bird',
      label: 'Bird',
      emptyOption: 'Pick a bird',
      options: (kinds[String(held.kind)] ?? []).map((bird) => ({ value: bird, label: bird })),
      group: 'What',
    },
  ];

  it('offers the options of the held choice and empties what depends on a changed one', async () => {
    const onSave = vi.fn(async () => true);
    render(
      <QueryClientProvider client={createQueryClient()}>
        <RecordForm
          fields={birdFields}
          initial={{ kind: 'sea', bird: 'Tern' }}
          onSave={onSave}
          onClose={() => undefined}
        />
      </QueryClientProvider>,
    );
    const user = userEvent.setup();
    expect(screen.getByRole('heading', { name: 'Where' })).toBeInTheDocument();
    expect(screen.getByLabelText('Bird')).toHaveValue('Tern');
    // A select without an empty entry offers only its options.
    expect(screen.getAllByRole('option', { name: /sea|land/ })).toHaveLength(2);
    expect(screen.queryByRole('option', { name: '' })).toBeNull();

    await user.selectOptions(screen.getByLabelText('Kind'), 'land');
    expect(screen.getByLabelText('Bird')).toHaveValue('');
    expect(screen.queryByRole('option', { name: 'Tern' })).toBeNull();
    await user.selectOptions(screen.getByLabelText('Bird'), 'Wren');
    await user.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledWith({ kind: 'land', bird: 'Wren' }));
  });
});

describe('the checks before a save', () => {
  it.each([
    ['a number that does not parse', { age: 'old' }, 'Age must be a whole number of at least 0'],
    ['a number under its least value', { age: '-2' }, 'Age must be a whole number of at least 0'],
    ['blank required text', { name: '   ' }, 'Name cannot be empty'],
    [
      'a fraction where a whole number is asked',
      { age: '3.5' },
      'Age must be a whole number of at least 0',
    ],
  ])('refuses %s, naming the field', (_case, change, message) => {
    expect(checkValues(fields, { ...blank, name: 'Mara', ...change })).toEqual({
      kind: 'refused',
      message,
    });
  });

  it('stores blank optional text and numbers as nothing', () => {
    const checked = checkValues(fields, { ...blank, name: 'Mara', backstory: '  ', age: '' });
    expect(checked).toEqual({ kind: 'ok', values: { ...blank, name: 'Mara' } });
  });
});
