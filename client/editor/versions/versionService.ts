// A section's versions in the backend service: the snapshots the editor takes and the text the
// saves kept because a newer save replaced it. Rows are only ever added; the service thins old
// automatic snapshots itself.

import { backendClient, logger, type Tables } from '../../core';
import type { SectionText } from '../pendingSaves';
import { htmlFromPlainText } from '../storedContent';

/** "manual" and "auto" are snapshots; "replaced" is text a newer save replaced. */
export type VersionKind = 'manual' | 'auto' | 'replaced';

export interface SectionVersion {
  id: string;
  kind: VersionKind;
  /** Null when the row's content has a form the editor cannot show. */
  html: string | null;
  wordCount: number;
  createdAt: string;
}

/** How many versions the history shows, newest first. */
export const shownVersions = 50;

/** The rule the service thins automatic snapshots by, as the history panel states it. */
export const retentionSentence =
  'Versions you save are kept for good; automatic ones are all kept for a day, then one a day for a month, then one a week.';

type VersionRow = Pick<
  Tables<'section_versions'>,
  'id' | 'content' | 'word_count' | 'snapshot_type' | 'version_type' | 'created_at'
>;

/** The row that stores `text` as a version of the section. */
export function versionRow(sectionId: string, text: SectionText, kind: VersionKind) {
  return {
    section_id: sectionId,
    content: { html: text.html },
    word_count: text.wordCount,
    snapshot_type: kind === 'manual' ? 'manual' : 'auto',
    version_type: kind === 'replaced' ? 'replaced' : null,
  };
}

/** A string as it is, `{html}` as stored, `{text}` as paragraphs; anything else is unknown. */
export function versionHtml(content: unknown): string | null {
  if (typeof content === 'string') return content;
  if (typeof content === 'object' && content !== null) {
    const record = content as { html?: unknown; text?: unknown };
    if (typeof record.html === 'string') return record.html;
    if (typeof record.text === 'string') return htmlFromPlainText(record.text);
  }
  logger.warn('Unknown content format in version history');
  return null;
}

function kindOf(row: VersionRow): VersionKind {
  if (row.version_type === 'replaced') return 'replaced';
  return row.snapshot_type === 'manual' ? 'manual' : 'auto';
}

/** The section's versions, newest first; outline-sync markers hold no text and are left out. */
async function listVersions(sectionId: string): Promise<SectionVersion[]> {
  const { data, error } = await backendClient()
    .from('section_versions')
    .select('id,content,word_count,snapshot_type,version_type,created_at')
    .eq('section_id', sectionId)
    .or('version_type.is.null,version_type.eq.replaced')
    .order('created_at', { ascending: false })
    .limit(shownVersions);
  if (error !== null) throw new Error(error.message || 'Failed to load versions');
  return data.map((row) => ({
    id: row.id,
    kind: kindOf(row),
    html: versionHtml(row.content),
    wordCount: row.word_count ?? 0,
    createdAt: row.created_at,
  }));
}

/** Throws with the backend service's message. */
async function insertSnapshot(
  sectionId: string,
  text: SectionText,
  kind: 'manual' | 'auto',
): Promise<void> {
  const { error } = await backendClient()
    .from('section_versions')
    .insert(versionRow(sectionId, text, kind));
  if (error !== null) throw new Error(error.message || 'Failed to save the version');
}

export const versionService = { listVersions, insertSnapshot };
