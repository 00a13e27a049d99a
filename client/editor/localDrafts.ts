// The drafts of unsent section text in the page's local storage, one key per section, with an
// index of the sections that have one so that the next start finds them without scanning.

import { localStore, type KeyValueStore } from '../core';
import type { DraftStore, SectionDraft } from './pendingSaves';

const draftPrefix = 'draft_section_';
const indexKey = 'draft_section_ids';

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function asDraft(value: unknown): SectionDraft | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.content !== 'string' || typeof record.timestamp !== 'number') return null;
  return {
    content: record.content,
    timestamp: record.timestamp,
    baseUpdatedAt: typeof record.baseUpdatedAt === 'string' ? record.baseUpdatedAt : null,
  };
}

export function createDraftStore(store: KeyValueStore = localStore): DraftStore {
  const ids = (): string[] => {
    const value = parse(store.get(indexKey));
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : [];
  };
  const setIds = (next: string[]) => store.set(indexKey, JSON.stringify(next));
  return {
    read: (sectionId) => asDraft(parse(store.get(draftPrefix + sectionId))),
    write(sectionId, draft) {
      store.set(draftPrefix + sectionId, JSON.stringify(draft));
      const known = ids();
      if (!known.includes(sectionId)) setIds([...known, sectionId]);
    },
    remove(sectionId) {
      store.remove(draftPrefix + sectionId);
      setIds(ids().filter((id) => id !== sectionId));
    },
    sectionIds: () => ids().filter((id) => store.get(draftPrefix + id) !== null),
  };
}
