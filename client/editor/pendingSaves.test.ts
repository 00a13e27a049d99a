import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  PendingSaves,
  type DraftStore,
  type KeepResult,
  type ReadResult,
  type SectionDraft,
  type SectionSaveBackend,
  type SectionText,
  type WriteResult,
} from './pendingSaves';

type Reachability = 'up' | 'unreachable' | 'failing';

/** The sections table as the saves see it, with a switch for the connection. */
class FakeSections implements SectionSaveBackend {
  readonly rows = new Map<string, { html: string; updatedAt: string }>();
  readonly writes: { sectionId: string; html: string; wordCount: number }[] = [];
  readonly versions: { sectionId: string; html: string }[] = [];
  reachability: Reachability = 'up';
  reads = 0;
  /** When set, writes wait for it before they land. */
  gate: Promise<void> | null = null;
  /** When set, runs once between a read and the write that follows it (another writer). */
  betweenReadAndWrite: (() => void) | null = null;
  private tick = 0;

  put(sectionId: string, html: string): string {
    this.tick += 1;
    const updatedAt = new Date(Date.UTC(2026, 0, 1) + this.tick * 1000).toISOString();
    this.rows.set(sectionId, { html, updatedAt });
    return updatedAt;
  }

  private answer(): { kind: 'unreachable' } | { kind: 'failed'; message: string } | null {
    if (this.reachability === 'unreachable') return { kind: 'unreachable' };
    if (this.reachability === 'failing') return { kind: 'failed', message: 'permission denied' };
    return null;
  }

  async read(sectionId: string): Promise<ReadResult> {
    this.reads += 1;
    const failure = this.answer();
    if (failure !== null) return failure;
    const row = this.rows.get(sectionId);
    return row === undefined ? { kind: 'missing' } : { kind: 'found', section: { ...row } };
  }

  async write(sectionId: string, text: SectionText, over: string): Promise<WriteResult> {
    if (this.gate !== null) await this.gate;
    const interloper = this.betweenReadAndWrite;
    this.betweenReadAndWrite = null;
    interloper?.();
    const failure = this.answer();
    if (failure !== null) return failure;
    const row = this.rows.get(sectionId);
    if (row === undefined || row.updatedAt !== over) return { kind: 'changed' };
    this.writes.push({ sectionId, html: text.html, wordCount: text.wordCount });
    return { kind: 'written', updatedAt: this.put(sectionId, text.html) };
  }

  async keepVersion(sectionId: string, text: SectionText): Promise<KeepResult> {
    const failure = this.answer();
    if (failure !== null) return failure;
    this.versions.push({ sectionId, html: text.html });
    return { kind: 'kept' };
  }
}

function memoryDrafts(): DraftStore & { all: Map<string, SectionDraft> } {
  const all = new Map<string, SectionDraft>();
  return {
    all,
    read: (id) => all.get(id) ?? null,
    write: (id, draft) => void all.set(id, draft),
    remove: (id) => void all.delete(id),
    sectionIds: () => [...all.keys()],
  };
}

function text(html: string): () => SectionText {
  return () => ({ html, wordCount: html.split(' ').length });
}

let backend: FakeSections;
let drafts: ReturnType<typeof memoryDrafts>;
let online: boolean;
let saves: PendingSaves;
let states: string[];

function startSaves(): PendingSaves {
  const created = new PendingSaves({
    backend,
    drafts,
    isOnline: () => online,
    clock: {
      now: () => Date.now(),
      setTimer: (run, ms) => setTimeout(run, ms),
      clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    },
  });
  return created;
}

function openSection(sectionId: string, html = '<p>old</p>') {
  const updatedAt = backend.put(sectionId, html);
  return saves.open(sectionId, { html, updatedAt });
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(Date.UTC(2026, 5, 1)));
  backend = new FakeSections();
  drafts = memoryDrafts();
  online = true;
  saves = startSaves();
  states = [];
  saves.subscribe(() => states.push(saves.stateOf('s1')));
});

afterEach(() => {
  vi.useRealTimers();
});

describe('saving while typing', () => {
  it('writes the newest text once after a 3 second pause and shows saving, saved, then nothing', async () => {
    openSection('s1');
    saves.change('s1', text('<p>one</p>'));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(drafts.read('s1')?.content).toBe('<p>one</p>');
    saves.change('s1', text('<p>one two</p>'));
    await vi.advanceTimersByTimeAsync(2_999);
    expect(backend.writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(backend.writes).toEqual([{ sectionId: 's1', html: '<p>one two</p>', wordCount: 2 }]);
    expect(drafts.read('s1')).toBeNull();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(states).toEqual(['saving', 'saved', 'idle']);
  });

  it('reads the text from the editor only when it is saved', async () => {
    openSection('s1');
    const readText = vi.fn(text('<p>lazy</p>'));
    for (let i = 0; i < 5; i += 1) saves.change('s1', readText);
    expect(readText).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(3_000);
    expect(readText).toHaveBeenCalledTimes(1);
  });

  it('sends a quick second save after the first, so the later text wins', async () => {
    openSection('s1');
    let open!: () => void;
    backend.gate = new Promise((resolve) => (open = resolve));
    saves.change('s1', text('<p>first</p>'));
    const first = saves.flush('s1');
    await vi.advanceTimersByTimeAsync(0);
    saves.change('s1', text('<p>second</p>'));
    const second = saves.flush('s1');
    backend.gate = null;
    open();
    await Promise.all([first, second]);
    expect(backend.writes.map((write) => write.html)).toEqual(['<p>first</p>', '<p>second</p>']);
    expect(backend.rows.get('s1')?.html).toBe('<p>second</p>');
    expect(saves.hasUnsentText('s1')).toBe(false);
  });

  it('saves a section cleared and left within 3 seconds', async () => {
    openSection('s1', '<p>all of it</p>');
    saves.change('s1', text('<p></p>'));
    await saves.leave('s1');
    expect(backend.rows.get('s1')?.html).toBe('<p></p>');
  });

  it('keeps text another editor wrote since this one loaded as a version before replacing it', async () => {
    openSection('s1', '<p>mine</p>');
    backend.put('s1', '<p>theirs</p>');
    saves.change('s1', text('<p>mine and more</p>'));
    await saves.flush('s1');
    expect(backend.versions).toEqual([{ sectionId: 's1', html: '<p>theirs</p>' }]);
    expect(backend.rows.get('s1')?.html).toBe('<p>mine and more</p>');
    saves.change('s1', text('<p>mine and even more</p>'));
    await saves.flush('s1');
    expect(backend.versions).toHaveLength(1);
  });

  it('keeps text another editor saves between the read and the write as a version too', async () => {
    openSection('s1', '<p>mine</p>');
    backend.betweenReadAndWrite = () => backend.put('s1', '<p>theirs, just now</p>');
    saves.change('s1', text('<p>mine and more</p>'));
    expect(await saves.flush('s1')).toBe(true);
    expect(backend.versions).toEqual([{ sectionId: 's1', html: '<p>theirs, just now</p>' }]);
    expect(backend.rows.get('s1')?.html).toBe('<p>mine and more</p>');
  });
});

describe('when a save does not arrive', () => {
  it('keeps offline text in the draft without a request and sends it on reconnection', async () => {
    openSection('s1');
    online = false;
    saves.change('s1', text('<p>on the train</p>'));
    await vi.advanceTimersByTimeAsync(3_000);
    expect(backend.writes).toEqual([]);
    expect(saves.stateOf('s1')).toBe('offline');
    expect(drafts.read('s1')?.content).toBe('<p>on the train</p>');
    online = true;
    await expect(saves.retryPending()).resolves.toBe(1);
    expect(backend.rows.get('s1')?.html).toBe('<p>on the train</p>');
    expect(drafts.read('s1')).toBeNull();
  });

  it('retries a timed-out save by itself once the service answers again', async () => {
    openSection('s1');
    backend.reachability = 'unreachable';
    saves.change('s1', text('<p>kept</p>'));
    await vi.advanceTimersByTimeAsync(3_000);
    expect(saves.stateOf('s1')).toBe('offline');
    backend.reachability = 'up';
    await vi.advanceTimersByTimeAsync(15_000);
    expect(backend.rows.get('s1')?.html).toBe('<p>kept</p>');
    expect(saves.hasUnsentText('s1')).toBe(false);
  });

  it('retries a section that failed when another section saves', async () => {
    openSection('s1');
    openSection('s2');
    backend.reachability = 'failing';
    const events: string[] = [];
    saves.onEvent((event) => events.push(`${event.type} ${event.sectionId}`));
    saves.change('s1', text('<p>left behind</p>'));
    await saves.flush('s1');
    expect(saves.stateOf('s1')).toBe('error');
    await vi.advanceTimersByTimeAsync(3_000);
    expect(saves.stateOf('s1')).toBe('idle');
    expect(saves.hasUnsentText('s1')).toBe(true);
    backend.reachability = 'up';
    saves.change('s2', text('<p>elsewhere</p>'));
    await saves.flush('s2');
    await vi.advanceTimersByTimeAsync(0);
    expect(backend.rows.get('s1')?.html).toBe('<p>left behind</p>');
    expect(events).toEqual(['failed s1', 'saved s2', 'saved s1']);
  });

  it('does not call a save of a deleted section saved, and keeps its text on this machine', async () => {
    openSection('s1');
    backend.rows.delete('s1');
    const events: string[] = [];
    saves.onEvent((event) => events.push(event.type));
    saves.change('s1', text('<p>orphan</p>'));
    await expect(saves.flush('s1')).resolves.toBe(false);
    expect(saves.stateOf('s1')).toBe('missing');
    expect(events).toEqual(['missing']);
    expect(drafts.read('s1')?.content).toBe('<p>orphan</p>');
    await expect(saves.retryPending()).resolves.toBe(0);
  });

  it('writes on reconnection only the sections with unsent text', async () => {
    openSection('s1');
    openSection('s2');
    saves.change('s1', text('<p>saved already</p>'));
    await saves.flush('s1');
    online = false;
    saves.change('s2', text('<p>offline words</p>'));
    await saves.flush('s2');
    online = true;
    const before = backend.writes.length;
    await expect(saves.retryPending()).resolves.toBe(1);
    expect(backend.writes.slice(before).map((write) => write.sectionId)).toEqual(['s2']);
  });
});

describe('drafts left by an earlier run', () => {
  function leaveDraft(sectionId: string, content: string, timestamp: number, base: string) {
    drafts.write(sectionId, { content, timestamp, baseUpdatedAt: base });
  }

  it('sends newer drafts at the next start, keeps older ones as versions and forgets ones the service holds', async () => {
    const newerBase = backend.put('newer', '<p>stored</p>');
    leaveDraft('newer', '<p>unsent</p>', Date.parse(newerBase) + 5_000, newerBase);
    const olderBase = backend.put('older', '<p>stored</p>');
    leaveDraft('older', '<p>old unsent</p>', Date.parse(olderBase) - 5_000, olderBase);
    backend.put('same', '<p>held</p>');
    leaveDraft('same', '<p>held</p>', Date.now(), 'x');

    await expect(saves.retryPending()).resolves.toBe(1);

    expect(backend.rows.get('newer')?.html).toBe('<p>unsent</p>');
    expect(backend.versions).toEqual([{ sectionId: 'older', html: '<p>old unsent</p>' }]);
    expect(backend.rows.get('older')?.html).toBe('<p>stored</p>');
    expect(drafts.sectionIds()).toEqual([]);
    const reads = backend.reads;
    await saves.retryPending();
    expect(backend.reads).toBe(reads);
  });

  it('keeps text stored after a draft as a version when that draft is restored over it', async () => {
    const base = backend.put('s1', '<p>mine</p>');
    const later = backend.put('s1', '<p>theirs, later</p>');
    leaveDraft('s1', '<p>mine, unsent</p>', Date.parse(later) + 5_000, base);
    const row = backend.rows.get('s1') ?? { html: '', updatedAt: '' };
    const { offeredDraft } = saves.open('s1', row);
    if (offeredDraft === null) throw new Error('the draft was not offered');

    saves.restoreDraft('s1', offeredDraft);
    saves.change('s1', text(offeredDraft.content));
    await saves.flush('s1');

    expect(backend.versions).toEqual([{ sectionId: 's1', html: '<p>theirs, later</p>' }]);
    expect(backend.rows.get('s1')?.html).toBe('<p>mine, unsent</p>');
  });

  it('shows this run\u2019s unsent text, not the stored text, when a section is opened again', async () => {
    openSection('s1');
    online = false;
    saves.change('s1', text('<p>newest</p>'));
    await saves.leave('s1');
    const row = backend.rows.get('s1') ?? { html: '', updatedAt: '' };
    expect(saves.open('s1', row)).toEqual({ html: '<p>newest</p>', offeredDraft: null });
  });
});

describe('opening a section', () => {
  const stored = { html: '<p>saved</p>', updatedAt: new Date(Date.UTC(2026, 5, 1)).toISOString() };
  const savedAt = Date.parse(stored.updatedAt);

  it.each([
    {
      case: 'the same text',
      content: '<p>saved</p>',
      at: savedAt + 5_000,
      offered: false,
      kept: false,
    },
    {
      case: 'an empty section',
      content: '<p></p>',
      at: savedAt + 5_000,
      offered: false,
      kept: false,
      html: '',
    },
    {
      case: 'older other text',
      content: '<p>stale</p>',
      at: savedAt - 5_000,
      offered: false,
      kept: true,
    },
    {
      case: 'text of the same moment',
      content: '<p>stale</p>',
      at: savedAt,
      offered: false,
      kept: true,
    },
    {
      case: 'newer other text',
      content: '<p>unsent</p>',
      at: savedAt + 5_000,
      offered: true,
      kept: false,
    },
  ])('with a draft of $case offers it only when it is newer other text', async (row) => {
    const section = { ...stored, html: row.html ?? stored.html };
    drafts.write('s1', { content: row.content, timestamp: row.at, baseUpdatedAt: null });

    const opened = saves.open('s1', section);
    await vi.runAllTimersAsync();

    expect(opened.offeredDraft !== null).toBe(row.offered);
    expect(backend.versions.length > 0).toBe(row.kept);
    expect(drafts.read('s1') !== null).toBe(row.offered);
    expect(backend.writes).toEqual([]);
  });

  it('writes no draft and sends nothing for text that equals the stored text', async () => {
    openSection('s1', '<p>saved</p>');
    saves.change('s1', text('<p>typed</p>'));
    await vi.advanceTimersByTimeAsync(1_000);
    expect(drafts.read('s1')?.content).toBe('<p>typed</p>');
    // Typed back to the stored text before the save: the draft written meanwhile is stale.
    saves.change('s1', text('<p>saved</p>'));
    await vi.runAllTimersAsync();

    expect(drafts.read('s1')).toBeNull();
    expect(backend.writes).toEqual([]);
  });
});

describe('opening a section while the service cannot be read', () => {
  it.each([
    {
      case: 'unsent text of this run',
      prepare: async () => {
        openSection('s1', '<p>read</p>');
        online = false;
        saves.change('s1', text('<p>typed offline</p>'));
        await saves.leave('s1');
      },
      shown: '<p>typed offline</p>',
    },
    {
      case: 'a draft left on this device',
      prepare: async () => {
        drafts.write('s1', { content: '<p>left</p>', timestamp: 1, baseUpdatedAt: 'base' });
      },
      shown: '<p>left</p>',
    },
    {
      case: 'text read earlier in this run',
      prepare: async () => {
        openSection('s1', '<p>read</p>');
      },
      shown: '<p>read</p>',
    },
    { case: 'nothing', prepare: async () => undefined, shown: null },
  ])('shows $case', async ({ prepare, shown }) => {
    await prepare();
    expect(saves.openLocal('s1')?.html ?? null).toBe(shown);
  });

  it('sends text typed over a draft over the text the draft was written on, keeping what came between', async () => {
    const base = backend.put('s1', '<p>mine</p>');
    backend.put('s1', '<p>theirs, later</p>');
    drafts.write('s1', { content: '<p>mine, unsent</p>', timestamp: 1, baseUpdatedAt: base });
    online = false;

    saves.openLocal('s1');
    saves.change('s1', text('<p>mine, unsent, more</p>'));
    await vi.advanceTimersByTimeAsync(3_000);
    expect(saves.stateOf('s1')).toBe('offline');
    online = true;
    await saves.retryPending();

    expect(backend.versions).toEqual([{ sectionId: 's1', html: '<p>theirs, later</p>' }]);
    expect(backend.rows.get('s1')?.html).toBe('<p>mine, unsent, more</p>');
    expect(drafts.read('s1')).toBeNull();
  });

  it('leaves an untouched draft for the next opening to weigh', async () => {
    drafts.write('s1', { content: '<p>left</p>', timestamp: 1, baseUpdatedAt: 'base' });
    saves.openLocal('s1');
    await saves.retryPending();
    expect(backend.writes).toEqual([]);
    expect(drafts.read('s1')?.content).toBe('<p>left</p>');
  });
});
