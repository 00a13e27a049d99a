// A record type of the client, defined once: its table, the column its lists are read under,
// their order and the columns read. The definition gives the fetchers and the cache keys; the
// hooks over them are recordHooks.ts. Errors are the backend service's, thrown as they come.

import type { QueryKey } from '@tanstack/react-query';
import { backendClient } from '../backend/backendClient';
import type { Database } from '../backend/database.types';

type PublicTables = Database['public']['Tables'];
export type TableName = keyof PublicTables;
export type RowOf<T extends TableName> = PublicTables[T]['Row'];
export type InsertOf<T extends TableName> = PublicTables[T]['Insert'];
export type UpdateOf<T extends TableName> = PublicTables[T]['Update'];
export type ColumnOf<T extends TableName> = keyof RowOf<T> & string;

export interface OrderBy<T extends TableName> {
  column: ColumnOf<T>;
  ascending?: boolean;
}

export interface RecordDefinition<T extends TableName> {
  table: T;
  /** The column a list is read under: a book's chapters are read by `book_id`. */
  parentKey: ColumnOf<T>;
  /** The order of a list, first column first; ascending unless said. */
  order?: readonly OrderBy<T>[];
  /** The columns read, in the wire protocol's select syntax; all when left out. */
  select?: string;
  /** The most rows one parent's list holds, the first in the defined order; all when left out. */
  limit?: number;
  /** The cache key of one parent's list; `[table, parentId]` when left out. */
  listKey?: (parentId: string) => QueryKey;
  /** The cache key of one row; `[table, 'row', id]` when left out. */
  rowKey?: (id: string) => QueryKey;
  /** The message of a row that is not there (or not visible); "Not found" when left out. */
  notFound?: string;
}

export interface RecordType<T extends TableName, Row> {
  readonly definition: RecordDefinition<T>;
  readonly keys: {
    list: (parentId: string) => QueryKey;
    row: (id: string) => QueryKey;
  };
  /** One parent's rows in the defined order. */
  list(parentId: string): Promise<Row[]>;
  /** The rows of several parents in one request, in the defined order; none for no parents. */
  listUnder(parentIds: readonly string[]): Promise<Row[]>;
  /** The rows with these ids that the user may see, in the defined order; none for no ids. */
  getMany(ids: readonly string[]): Promise<Row[]>;
  /** Null when the row is missing or hidden from the user. */
  find(id: string): Promise<Row | null>;
  /** As `find`, but a missing row throws the `notFound` message. */
  get(id: string): Promise<Row>;
  insert(row: InsertOf<T>): Promise<Row>;
  /** Several rows in one request, answered in no promised order; none for no rows. */
  insertMany(rows: readonly InsertOf<T>[]): Promise<Row[]>;
  update(id: string, changes: UpdateOf<T>): Promise<Row>;
  /** The backend service removes what belongs to the row with it. */
  remove(id: string): Promise<void>;
}

// The generated types describe each table; code generic over tables (a definition, template
// rows, a store of chosen columns) cannot be followed by the backend client's own typing, so it
// speaks to this untyped view of the client and types its rows itself.
export interface UntypedQuery extends PromiseLike<{
  data: unknown;
  error: (Error & { code?: string }) | null;
}> {
  select(columns?: string): UntypedQuery;
  eq(column: string, value: unknown): UntypedQuery;
  in(column: string, values: readonly unknown[]): UntypedQuery;
  /** Any of the filters, in the wire protocol's `or=(...)` syntax. */
  or(filters: string): UntypedQuery;
  limit(count: number): UntypedQuery;
  order(column: string, options: { ascending: boolean }): UntypedQuery;
  maybeSingle(): UntypedQuery;
  single(): UntypedQuery;
  insert(row: unknown): UntypedQuery;
  update(changes: unknown): UntypedQuery;
  delete(): UntypedQuery;
}

export function fromTable(table: TableName): UntypedQuery {
  return (backendClient() as unknown as { from(table: string): UntypedQuery }).from(table);
}

/** The query's data; throws the backend service's error. */
export async function answer(query: UntypedQuery): Promise<unknown> {
  const { data, error } = await query;
  if (error) throw error;
  return data;
}

/**
 * `Row` is the shape the `select` columns give; it defaults to the whole row of the table.
 */
export function defineRecord<T extends TableName, Row = RowOf<T>>(
  definition: RecordDefinition<T>,
): RecordType<T, Row> {
  const columns = definition.select ?? '*';
  const ordered = (query: UntypedQuery) =>
    (definition.order ?? []).reduce(
      (next, { column, ascending = true }) => next.order(column, { ascending }),
      query,
    );
  const keys = {
    list: definition.listKey ?? ((parentId: string) => [definition.table, parentId]),
    row: definition.rowKey ?? ((id: string) => [definition.table, 'row', id]),
  };

  const listWhereIn = async (column: string, values: readonly string[]): Promise<Row[]> => {
    if (values.length === 0) return [];
    const query = fromTable(definition.table)
      .select(columns)
      .in(column, [...new Set(values)]);
    return ((await answer(ordered(query))) ?? []) as Row[];
  };

  return {
    definition,
    keys,
    async list(parentId) {
      const query = ordered(
        fromTable(definition.table).select(columns).eq(definition.parentKey, parentId),
      );
      const limited = definition.limit === undefined ? query : query.limit(definition.limit);
      return ((await answer(limited)) ?? []) as Row[];
    },
    listUnder(parentIds) {
      return listWhereIn(definition.parentKey, parentIds);
    },
    getMany(ids) {
      return listWhereIn('id', ids);
    },
    async find(id) {
      const row = await answer(
        fromTable(definition.table).select(columns).eq('id', id).maybeSingle(),
      );
      return (row ?? null) as Row | null;
    },
    async get(id) {
      const row = await this.find(id);
      if (row === null) throw new Error(definition.notFound ?? 'Not found');
      return row;
    },
    async insert(row) {
      return (await answer(
        fromTable(definition.table).insert(row).select(columns).single(),
      )) as Row;
    },
    async insertMany(rows) {
      if (rows.length === 0) return [];
      return ((await answer(
        fromTable(definition.table)
          .insert([...rows])
          .select(columns),
      )) ?? []) as Row[];
    },
    async update(id, changes) {
      return (await answer(
        fromTable(definition.table).update(changes).eq('id', id).select(columns).single(),
      )) as Row;
    },
    async remove(id) {
      await answer(fromTable(definition.table).delete().eq('id', id));
    },
  };
}
