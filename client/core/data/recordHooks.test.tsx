import { QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import { createQueryClient, FakeBackend, json, startFakeBackend } from '../testing';
import { defineRecord } from './defineRecord';
import { useDeleteRecord, useRecords, useSaveRecord } from './recordHooks';

interface PartRow {
  id: string;
  title: string;
  order_index: number;
}

const parts = defineRecord<'parts', PartRow>({
  table: 'parts',
  parentKey: 'book_id',
  select: 'id,title,order_index',
  order: [{ column: 'order_index' }, { column: 'title', ascending: false }],
});

const stored: PartRow[] = [
  { id: 'p1', title: 'One', order_index: 0 },
  { id: 'p2', title: 'Two', order_index: 1 },
];

function setUp(backend: FakeBackend) {
  startFakeBackend(backend);
  const queryClient = createQueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
  );
  return { queryClient, wrapper };
}

describe('a defined record', () => {
  it('reads a parent list with its columns, filter and order', async () => {
    const backend = new FakeBackend().on('GET', '/rest/v1/parts', () => json(stored));
    const { wrapper } = setUp(backend);
    const { result } = renderHook(() => useRecords(parts, 'b1'), { wrapper });

    await waitFor(() => expect(result.current.data).toEqual(stored));
    const query = backend.requestsTo('GET', '/rest/v1/parts')[0]?.query;
    expect(query?.get('select')).toBe('id,title,order_index');
    expect(query?.get('book_id')).toBe('eq.b1');
    expect(query?.get('order')).toBe('order_index.asc,title.desc');
  });

  it('reads nothing for no parents, and each parent once for repeated ones', async () => {
    const backend = new FakeBackend().on('GET', '/rest/v1/parts', () => json(stored));
    setUp(backend);
    expect(await parts.listUnder([])).toEqual([]);
    expect(backend.requests).toHaveLength(0);
    await parts.listUnder(['b1', 'b2', 'b1']);
    expect(backend.requestsTo('GET', '/rest/v1/parts')[0]?.query.get('book_id')).toBe('in.(b1,b2)');
  });

  it('inserts without an id, updates with one, and reads the parent list again', async () => {
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/parts', () => json(stored))
      .on('POST', '/rest/v1/parts', () => json({ id: 'p3', title: 'Three', order_index: 2 }, 201))
      .on('PATCH', '/rest/v1/parts', () => json({ id: 'p1', title: 'First', order_index: 0 }));
    const { wrapper, queryClient } = setUp(backend);
    const { result } = renderHook(
      () => ({ list: useRecords(parts, 'b1'), save: useSaveRecord(parts, { parentId: 'b1' }) }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.list.isSuccess).toBe(true));

    await act(() =>
      result.current.save.mutateAsync({ changes: { book_id: 'b1', title: 'Three' } }),
    );
    await act(() => result.current.save.mutateAsync({ id: 'p1', changes: { title: 'First' } }));

    expect(backend.requestsTo('POST', '/rest/v1/parts')[0]?.body).toEqual({
      book_id: 'b1',
      title: 'Three',
    });
    expect(backend.requestsTo('PATCH', '/rest/v1/parts')[0]?.query.get('id')).toBe('eq.p1');
    expect(queryClient.getQueryData(parts.keys.row('p1'))).toEqual({
      id: 'p1',
      title: 'First',
      order_index: 0,
    });
    await waitFor(() => expect(backend.requestsTo('GET', '/rest/v1/parts')).toHaveLength(3));
  });

  it('takes a deleted row out of its list at once and puts it back when the service refuses', async () => {
    let release: () => void = () => undefined;
    const answered = new Promise<void>((resolve) => (release = resolve));
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/parts', () => json(stored))
      .on('DELETE', '/rest/v1/parts', async () => {
        await answered;
        return json({ code: '42501', message: 'not allowed', details: null, hint: null }, 403);
      });
    const { wrapper } = setUp(backend);
    const { result } = renderHook(
      () => ({ list: useRecords(parts, 'b1'), remove: useDeleteRecord(parts, { parentId: 'b1' }) }),
      { wrapper },
    );
    await waitFor(() => expect(result.current.list.data).toHaveLength(2));

    act(() => result.current.remove.mutate('p1'));
    await waitFor(() => expect(result.current.list.data?.map((part) => part.id)).toEqual(['p2']));
    release();
    await waitFor(() => expect(result.current.remove.isError).toBe(true));
    expect(result.current.list.data?.map((part) => part.id)).toEqual(['p1', 'p2']);
  });
});
