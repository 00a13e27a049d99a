// Every section whose text has not reached the backend service yet, and the saves that bring it
// there. Owns the debounces, the local drafts of unsent text, one save per section at a time,
// retries and the copy of text another editor wrote before it is overwritten. Not the editor
// surface, the notices or anything React: those listen to its events.

import { countWords, isEmptyDocument } from './wordCount';

export type SaveState = 'idle' | 'saving' | 'saved' | 'offline' | 'error' | 'missing';

export interface SectionText {
  html: string;
  wordCount: number;
}

export interface StoredSection {
  html: string;
  updatedAt: string;
}

export type Unreachable = { kind: 'unreachable' };
export type Failed = { kind: 'failed'; message: string };
export type ReadResult =
  { kind: 'found'; section: StoredSection } | { kind: 'missing' } | Unreachable | Failed;
export type WriteResult =
  | { kind: 'written'; updatedAt: string }
  | { kind: 'missing' }
  /** The row is no longer the one read: another writer saved in between. */
  | { kind: 'changed' }
  | Unreachable
  | Failed;
export type KeepResult = { kind: 'kept' } | Unreachable | Failed;

/** The section row as the saves need it. "missing" is a read or update that matched no row. */
export interface SectionSaveBackend {
  read(sectionId: string): Promise<ReadResult>;
  /** Replaces the text only while the row is still the one stored at `over` (its updated_at). */
  write(sectionId: string, text: SectionText, over: string): Promise<WriteResult>;
  /** Stores text about to be overwritten as a version of the section. */
  keepVersion(sectionId: string, text: SectionText): Promise<KeepResult>;
}

export interface SectionDraft {
  content: string;
  /** Milliseconds since the epoch. */
  timestamp: number;
  /** The section's `updated_at` this text was written over, when known. */
  baseUpdatedAt: string | null;
}

export interface DraftStore {
  read(sectionId: string): SectionDraft | null;
  write(sectionId: string, draft: SectionDraft): void;
  remove(sectionId: string): void;
  sectionIds(): string[];
}

export interface SaveClock {
  now(): number;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export type SaveEvent =
  | { type: 'saved'; sectionId: string }
  | { type: 'failed'; sectionId: string; message: string }
  | { type: 'missing'; sectionId: string };

export interface PendingSavesOptions {
  backend: SectionSaveBackend;
  drafts: DraftStore;
  clock: SaveClock;
  isOnline: () => boolean;
}

/** What the editor shows when it opens a section, and the unsent draft it should offer. */
export interface OpenedSection {
  html: string;
  offeredDraft: SectionDraft | null;
}

/** The empty document and no text at all are the same text. */
function sameText(one: string, other: string): boolean {
  return one === other || (isEmptyDocument(one) && isEmptyDocument(other));
}

/** Written after the stored text's last save. */
function isNewerThan(draft: SectionDraft, stored: StoredSection): boolean {
  return draft.timestamp > Date.parse(stored.updatedAt);
}

export const serverSaveDelayMs = 3_000;
export const draftDelayMs = 1_000;
export const savedLabelMs = 2_000;
export const errorLabelMs = 3_000;
export const unreachableRetryMs = 15_000;
/** Reads and conditional writes tried before a section that keeps changing counts as failed. */
export const maxWriteAttempts = 5;

type LastFailure = 'none' | 'unreachable' | 'failed';

interface Entry {
  sectionId: string;
  /** The newest text, read from the editor only when it is needed. */
  readText: (() => SectionText) | null;
  /** The newest text once read; null when nothing is unsent. */
  text: SectionText | null;
  /** What the backend service is known to hold, to tell another editor's write from ours. */
  serverHtml: string | null;
  serverUpdatedAt: string | null;
  state: SaveState;
  lastFailure: LastFailure;
  inFlight: Promise<boolean> | null;
  sendAgain: boolean;
  saveTimer: unknown;
  draftTimer: unknown;
  stateTimer: unknown;
}

export class PendingSaves {
  private readonly entries = new Map<string, Entry>();
  private readonly stateListeners = new Set<() => void>();
  private readonly eventListeners = new Set<(event: SaveEvent) => void>();
  private retryTimer: unknown = null;
  /** Left drafts already looked at that wait for their section to open. */
  private readonly waitingDraftIds = new Set<string>();

  constructor(private readonly options: PendingSavesOptions) {}

  // --- listening ---

  subscribe = (listener: () => void): (() => void) => {
    this.stateListeners.add(listener);
    return () => this.stateListeners.delete(listener);
  };

  onEvent(listener: (event: SaveEvent) => void): () => void {
    this.eventListeners.add(listener);
    return () => this.eventListeners.delete(listener);
  }

  stateOf(sectionId: string): SaveState {
    return this.entries.get(sectionId)?.state ?? 'idle';
  }

  hasUnsentText(sectionId: string): boolean {
    const entry = this.entries.get(sectionId);
    return entry !== undefined && (entry.readText !== null || entry.text !== null);
  }

  // --- the editor's calls ---

  /**
   * Registers a section as loaded; writes no draft and sends nothing. Text of it still unsent
   * from this editor stays and is what the editor shows. Otherwise a draft on this machine is
   * offered only when it differs from the stored text and was written after the stored text's
   * last save; one equal to it is no longer needed, and an older one goes to the section's
   * versions rather than over newer text.
   */
  open(sectionId: string, stored: StoredSection): OpenedSection {
    const entry = this.entry(sectionId);
    this.clearStateTimer(entry);
    if (this.hasUnsentText(sectionId) && entry.state !== 'missing') {
      return { html: this.readEntryText(entry)?.html ?? stored.html, offeredDraft: null };
    }
    entry.readText = null;
    entry.text = null;
    entry.serverHtml = stored.html;
    entry.serverUpdatedAt = stored.updatedAt;
    entry.lastFailure = 'none';
    this.setState(entry, 'idle');
    const draft = this.options.drafts.read(sectionId);
    if (draft === null) return { html: stored.html, offeredDraft: null };
    if (sameText(draft.content, stored.html)) {
      this.options.drafts.remove(sectionId);
      return { html: stored.html, offeredDraft: null };
    }
    if (!isNewerThan(draft, stored)) {
      void this.keepAsVersion(sectionId, draft);
      return { html: stored.html, offeredDraft: null };
    }
    return { html: stored.html, offeredDraft: draft };
  }

  /**
   * The section while the backend service cannot be read: the copy this device holds, which is
   * its unsent text, else its draft, else the text this page last read of it. Null when there is
   * none. Text typed over a draft goes out over the text the draft was written on, so text saved
   * there in between is kept as a version, as for a restored draft; an untouched draft stays for
   * the next opening to weigh against the stored text.
   */
  openLocal(sectionId: string): OpenedSection | null {
    const known = this.entries.get(sectionId);
    if (known?.state === 'missing') return null;
    const unsent = known === undefined ? null : this.readEntryText(known);
    if (unsent !== null) return { html: unsent.html, offeredDraft: null };
    const draft = this.options.drafts.read(sectionId);
    if (draft !== null) {
      const entry = this.entry(sectionId);
      entry.serverHtml = null;
      entry.serverUpdatedAt = draft.baseUpdatedAt;
      return { html: draft.content, offeredDraft: null };
    }
    if (known?.serverHtml != null) return { html: known.serverHtml, offeredDraft: null };
    return null;
  }

  /**
   * The author restores an offered draft over the stored text. Text stored since the draft was
   * written is someone else's, so it is kept as a version before the draft replaces it.
   */
  restoreDraft(sectionId: string, draft: SectionDraft): void {
    const entry = this.entry(sectionId);
    entry.serverHtml = null;
    entry.serverUpdatedAt = draft.baseUpdatedAt;
  }

  /** The author declined an offered draft. */
  discardDraft(sectionId: string): void {
    this.options.drafts.remove(sectionId);
  }

  /** The text changed; `readText` is called only when the text is needed. */
  change(sectionId: string, readText: () => SectionText): void {
    const entry = this.entry(sectionId);
    entry.readText = readText;
    entry.text = null;
    const { clock } = this.options;
    clock.clearTimer(entry.saveTimer);
    clock.clearTimer(entry.draftTimer);
    entry.saveTimer = clock.setTimer(() => void this.flush(sectionId), serverSaveDelayMs);
    entry.draftTimer = clock.setTimer(() => this.writeDraft(entry), draftDelayMs);
  }

  /**
   * Sends the section's unsent text now. Resolves true when the backend service holds the
   * newest text. A save already running for the section is followed by one more with the
   * newest text.
   */
  flush(sectionId: string): Promise<boolean> {
    const entry = this.entries.get(sectionId);
    if (entry === undefined) return Promise.resolve(true);
    this.options.clock.clearTimer(entry.saveTimer);
    if (entry.inFlight !== null) {
      entry.sendAgain = true;
      return entry.inFlight;
    }
    entry.inFlight = this.sendUntilCurrent(entry).finally(() => {
      entry.inFlight = null;
    });
    return entry.inFlight;
  }

  /** Leaving a section: its unsent text goes now and stays in a draft until it has arrived. */
  leave(sectionId: string): Promise<boolean> {
    const entry = this.entries.get(sectionId);
    if (entry === undefined) return Promise.resolve(true);
    this.writeDraft(entry);
    return this.flush(sectionId);
  }

  /** The window is closing or hidden: every unsent text goes to its draft at once. */
  writeAllDrafts(): void {
    for (const entry of this.entries.values()) this.writeDraft(entry);
  }

  /**
   * Sends every section with unsent text, including drafts left on this machine by an earlier
   * run. Resolves with the number of sections whose text arrived.
   */
  async retryPending(): Promise<number> {
    this.options.clock.clearTimer(this.retryTimer);
    this.retryTimer = null;
    await this.adoptLeftDrafts();
    const sends = [...this.entries.values()]
      .filter((entry) => entry.state !== 'missing' && this.hasUnsentText(entry.sectionId))
      .map((entry) => this.flush(entry.sectionId));
    const results = await Promise.all(sends);
    return results.filter(Boolean).length;
  }

  // --- the saving itself ---

  private async sendUntilCurrent(entry: Entry): Promise<boolean> {
    for (;;) {
      entry.sendAgain = false;
      const text = this.readEntryText(entry);
      if (text === null) return true;
      if (text.html === entry.serverHtml) {
        this.markArrived(entry, text);
        return true;
      }
      if (!this.options.isOnline()) {
        this.fail(entry, { kind: 'unreachable' });
        return false;
      }
      this.setState(entry, 'saving');
      const result = await this.writeKeepingOthersText(entry, text);
      if (result.kind !== 'written') {
        this.fail(entry, result);
        return false;
      }
      entry.serverHtml = text.html;
      entry.serverUpdatedAt = result.updatedAt;
      this.markArrived(entry, text);
      this.setState(entry, 'saved');
      entry.stateTimer = this.options.clock.setTimer(
        () => this.setState(entry, 'idle'),
        savedLabelMs,
      );
      this.emit({ type: 'saved', sectionId: entry.sectionId });
      this.retryOthersAfterAnswer(entry);
      if (!entry.sendAgain) return !this.hasUnsentText(entry.sectionId);
    }
  }

  /**
   * Text that another editor wrote since this one last knew the row is kept as a version
   * before our newer text replaces it. The write replaces only the row that was read, so text
   * another editor (in any program) saves in between is read and kept the same way.
   */
  private async writeKeepingOthersText(
    entry: Entry,
    text: SectionText,
  ): Promise<Exclude<WriteResult, { kind: 'changed' }>> {
    let writtenElsewhere = (stored: StoredSection) =>
      entry.serverHtml !== null
        ? stored.html !== entry.serverHtml
        : stored.updatedAt !== entry.serverUpdatedAt;
    for (let attempt = 0; attempt < maxWriteAttempts; attempt += 1) {
      const read = await this.options.backend.read(entry.sectionId);
      if (read.kind !== 'found') return read;
      const stored = read.section;
      if (stored.html === text.html) return { kind: 'written', updatedAt: stored.updatedAt };
      if (writtenElsewhere(stored) && !isEmptyDocument(stored.html)) {
        const kept = await this.options.backend.keepVersion(entry.sectionId, {
          html: stored.html,
          wordCount: countWords(stored.html),
        });
        if (kept.kind !== 'kept') return kept;
      }
      const written = await this.options.backend.write(entry.sectionId, text, stored.updatedAt);
      if (written.kind !== 'changed') return written;
      writtenElsewhere = () => true;
    }
    return { kind: 'failed', message: 'Another editor keeps changing this section' };
  }

  private markArrived(entry: Entry, text: SectionText): void {
    // Text typed while the save ran is newer: it and its draft stay.
    if (entry.readText !== null || entry.text !== text) return;
    entry.text = null;
    entry.lastFailure = 'none';
    this.options.drafts.remove(entry.sectionId);
  }

  private fail(entry: Entry, result: { kind: 'missing' } | Unreachable | Failed): void {
    this.writeDraft(entry);
    switch (result.kind) {
      case 'missing':
        entry.lastFailure = 'failed';
        this.setState(entry, 'missing');
        this.emit({ type: 'missing', sectionId: entry.sectionId });
        return;
      case 'unreachable':
        entry.lastFailure = 'unreachable';
        this.setState(entry, 'offline');
        this.scheduleRetry();
        return;
      case 'failed':
        entry.lastFailure = 'failed';
        this.setState(entry, 'error');
        entry.stateTimer = this.options.clock.setTimer(
          () => this.setState(entry, 'idle'),
          errorLabelMs,
        );
        this.emit({ type: 'failed', sectionId: entry.sectionId, message: result.message });
        return;
    }
  }

  /** A save went through, so the service answers again: what failed before goes now. */
  private retryOthersAfterAnswer(saved: Entry): void {
    const waiting = [...this.entries.values()].some(
      (entry) =>
        entry !== saved &&
        entry.lastFailure !== 'none' &&
        entry.state !== 'missing' &&
        entry.inFlight === null,
    );
    if (waiting || this.leftDraftIds().length > 0) void this.retryPending();
  }

  private scheduleRetry(): void {
    if (this.retryTimer !== null) return;
    this.retryTimer = this.options.clock.setTimer(() => {
      this.retryTimer = null;
      void this.retryPending();
    }, unreachableRetryMs);
  }

  // --- drafts ---

  private writeDraft(entry: Entry): void {
    this.options.clock.clearTimer(entry.draftTimer);
    const text = this.readEntryText(entry);
    if (text === null) return;
    // Text the service already holds needs no draft, and an earlier one would now be stale.
    if (entry.serverHtml !== null && sameText(text.html, entry.serverHtml)) {
      this.options.drafts.remove(entry.sectionId);
      return;
    }
    this.options.drafts.write(entry.sectionId, {
      content: text.html,
      timestamp: this.options.clock.now(),
      baseUpdatedAt: entry.serverUpdatedAt,
    });
  }

  private leftDraftIds(): string[] {
    return this.options.drafts
      .sectionIds()
      .filter((id) => !this.entries.has(id) && !this.waitingDraftIds.has(id));
  }

  /**
   * Drafts of sections this run has not opened: newer than the stored text they are unsent
   * text and go out; older ones are kept as versions of their section; those of sections gone
   * or unreadable wait for their section to open and are not read again before the next start.
   */
  private async adoptLeftDrafts(): Promise<void> {
    for (const sectionId of this.leftDraftIds()) {
      const draft = this.options.drafts.read(sectionId);
      if (draft === null) continue;
      const read = await this.options.backend.read(sectionId);
      if (read.kind === 'unreachable') {
        this.scheduleRetry();
        return;
      }
      if (read.kind === 'found' && sameText(read.section.html, draft.content)) {
        this.options.drafts.remove(sectionId);
        continue;
      }
      if (read.kind !== 'found') {
        this.waitingDraftIds.add(sectionId);
        continue;
      }
      if (!isNewerThan(draft, read.section)) {
        this.waitingDraftIds.add(sectionId);
        await this.keepAsVersion(sectionId, draft);
        continue;
      }
      if (this.entries.has(sectionId)) continue;
      const entry = this.entry(sectionId);
      entry.text = { html: draft.content, wordCount: countWords(draft.content) };
      entry.serverUpdatedAt = draft.baseUpdatedAt;
    }
  }

  /**
   * A draft older than the stored text is not offered over it, yet its words are the author's:
   * the section's versions keep them, and only then does the device let the draft go.
   */
  private async keepAsVersion(sectionId: string, draft: SectionDraft): Promise<void> {
    const kept = await this.options.backend.keepVersion(sectionId, {
      html: draft.content,
      wordCount: countWords(draft.content),
    });
    // Text typed since has its own, newer draft.
    if (
      kept.kind === 'kept' &&
      this.options.drafts.read(sectionId)?.timestamp === draft.timestamp
    ) {
      this.options.drafts.remove(sectionId);
    }
  }

  // --- bookkeeping ---

  private readEntryText(entry: Entry): SectionText | null {
    if (entry.readText !== null) {
      entry.text = entry.readText();
      entry.readText = null;
    }
    return entry.text;
  }

  private entry(sectionId: string): Entry {
    let entry = this.entries.get(sectionId);
    if (entry === undefined) {
      entry = {
        sectionId,
        readText: null,
        text: null,
        serverHtml: null,
        serverUpdatedAt: null,
        state: 'idle',
        lastFailure: 'none',
        inFlight: null,
        sendAgain: false,
        saveTimer: null,
        draftTimer: null,
        stateTimer: null,
      };
      this.entries.set(sectionId, entry);
    }
    return entry;
  }

  private clearStateTimer(entry: Entry): void {
    this.options.clock.clearTimer(entry.stateTimer);
    entry.stateTimer = null;
  }

  private setState(entry: Entry, state: SaveState): void {
    this.clearStateTimer(entry);
    if (entry.state === state) return;
    entry.state = state;
    for (const listener of this.stateListeners) listener();
  }

  private emit(event: SaveEvent): void {
    for (const listener of this.eventListeners) listener(event);
  }
}
