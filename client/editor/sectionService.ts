// The editor's calls to the backend service: the open section, its title, status and text, the
// chapter's purpose and the versions that keep text another editor wrote. Turns the backend
// client's answers into typed results; knows nothing of timers or screens.

import {
  backendClient,
  defineRecord,
  failureSentence,
  type Tables,
  isNetworkFailure,
  isNetworkErrorMessage,
  currentConnection,
} from '../core';
import type {
  Failed,
  KeepResult,
  ReadResult,
  SectionSaveBackend,
  SectionText,
  Unreachable,
  WriteResult,
} from './pendingSaves';
import { htmlFromStoredContent } from './storedContent';
import { versionRow } from './versions/versionService';

export interface LoadedSection {
  id: string;
  chapterId: string | null;
  title: string;
  html: string;
  wordCount: number;
  status: string;
  updatedAt: string;
}

export type LoadResult =
  { kind: 'found'; section: LoadedSection } | { kind: 'missing' } | Unreachable | Failed;

type SectionRow = Pick<
  Tables<'sections'>,
  'id' | 'chapter_id' | 'title' | 'content' | 'word_count' | 'status' | 'updated_at'
>;

interface BackendAnswer {
  error: { message?: string; code?: string } | null;
  status?: number;
}

/** No network, a failed fetch or a time-out: the text waits for the connection. */
function failureOf(answer: BackendAnswer, fallback: string): Unreachable | Failed {
  const message = answer.error?.message ?? '';
  if (
    !navigator.onLine ||
    isNetworkFailure(answer) ||
    isNetworkErrorMessage(message) ||
    /network/i.test(message)
  ) {
    return { kind: 'unreachable' };
  }
  return { kind: 'failed', message: message || fallback };
}

/** The purpose line of the open section's chapter. */
export const chapterPurposeRecord = defineRecord<'chapters', { purpose: string | null }>({
  table: 'chapters',
  parentKey: 'book_id',
  select: 'purpose',
  rowKey: (chapterId) => ['chapter-purpose', chapterId],
});

/**
 * The open section, with its text; read afresh each time, never from the cache. While the
 * service is known to be out of reach it is tried once, not for seconds more, so that the copy
 * on this device shows at once.
 */
async function loadSection(sectionId: string): Promise<LoadResult> {
  const answer = await backendClient()
    .from('sections')
    .select('id,chapter_id,title,content,word_count,status,updated_at')
    .eq('id', sectionId)
    .maybeSingle()
    .retry(currentConnection() === 'online');
  if (answer.error !== null) {
    const failure = failureOf(answer, 'Failed to fetch section');
    return failure.kind === 'failed'
      ? { kind: 'failed', message: failureSentence(answer.error, failure.message) }
      : failure;
  }
  const row: SectionRow | null = answer.data;
  if (row === null) return { kind: 'missing' };
  return {
    kind: 'found',
    section: {
      id: row.id,
      chapterId: row.chapter_id,
      title: row.title,
      html: htmlFromStoredContent(row.content),
      wordCount: row.word_count,
      status: row.status ?? 'draft',
      updatedAt: row.updated_at,
    },
  };
}

export const sectionSaveBackend: SectionSaveBackend = {
  async read(sectionId): Promise<ReadResult> {
    const answer = await backendClient()
      .from('sections')
      .select('content,updated_at')
      .eq('id', sectionId);
    if (answer.error !== null) return failureOf(answer, 'Failed to save section');
    const row = answer.data[0];
    if (row === undefined) return { kind: 'missing' };
    return {
      kind: 'found',
      section: { html: htmlFromStoredContent(row.content), updatedAt: row.updated_at },
    };
  },

  async write(sectionId, text: SectionText, over: string): Promise<WriteResult> {
    const answer = await backendClient()
      .from('sections')
      .update({
        content: { html: text.html },
        word_count: text.wordCount,
        updated_at: new Date().toISOString(),
      })
      .eq('id', sectionId)
      .eq('updated_at', over)
      .select('updated_at');
    if (answer.error !== null) return failureOf(answer, 'Failed to save section');
    const row = answer.data[0];
    // No row: it changed since it was read, or is gone; the next read tells which.
    return row === undefined ? { kind: 'changed' } : { kind: 'written', updatedAt: row.updated_at };
  },

  async keepVersion(sectionId, text: SectionText): Promise<KeepResult> {
    const answer = await backendClient()
      .from('section_versions')
      .insert(versionRow(sectionId, text, 'replaced'));
    if (answer.error !== null) return failureOf(answer, 'Failed to keep the earlier text');
    return { kind: 'kept' };
  },
};

/** Throws with the backend service's message; a rename that matched no row is not an error. */
async function saveTitle(sectionId: string, title: string): Promise<void> {
  const { error } = await backendClient().from('sections').update({ title }).eq('id', sectionId);
  if (error !== null) throw new Error(error.message || 'Failed to save title');
}

async function saveStatus(sectionId: string, status: string): Promise<void> {
  const { error } = await backendClient().from('sections').update({ status }).eq('id', sectionId);
  if (error !== null) throw new Error(error.message || 'Failed to update status');
}

export class PurposeSaveError extends Error {
  constructor(
    message: string,
    readonly code: string | null,
  ) {
    super(message);
  }
}

async function saveChapterPurpose(chapterId: string, purpose: string | null): Promise<void> {
  const { error } = await backendClient().from('chapters').update({ purpose }).eq('id', chapterId);
  if (error !== null) {
    throw new PurposeSaveError(
      error.message || 'Failed to save chapter purpose. Please try again.',
      error.code ?? null,
    );
  }
}

async function isSignedIn(): Promise<boolean> {
  const { data } = await backendClient().auth.getSession();
  return data.session !== null;
}

async function countOwnBooks(userId: string): Promise<number> {
  const { count, error } = await backendClient()
    .from('books')
    .select('id', { count: 'exact', head: true })
    .eq('user_id', userId);
  if (error !== null) throw new Error(error.message);
  return count ?? 0;
}

export const sectionService = {
  loadSection,
  saveTitle,
  saveStatus,
  saveChapterPurpose,
  isSignedIn,
  countOwnBooks,
};
