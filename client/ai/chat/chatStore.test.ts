import { describe, expect, it } from 'vitest';
import type { AssistantReply, AssistantRequest } from '../assistant/assistantRequest';
import type { SupportTicket } from '../../desktop';
import { feedbackNote, localMessageId, type ChatSession, type StoredMessage } from './chatMessages';
import { createChatStore, sendFailedText, type ChatDeps, type ChatPlace } from './chatStore';

const editor: ChatPlace = { location: 'EDITOR', bookId: 'book-1', sectionId: 'section-1' };
const author = { id: 'user-1', email: 'mara@example.com', penName: null, fullName: null };

function makeSession(id: string, fields: Partial<ChatSession> = {}): ChatSession {
  return {
    id,
    user_id: 'user-1',
    title: null,
    book_id: null,
    created_at: '2026-12-01T10:00:00.000Z',
    updated_at: '2026-12-01T10:00:00.000Z',
    has_negative_feedback: false,
    has_safety_flag: false,
    ...fields,
  } as ChatSession;
}

function makeStored(id: string, role: string, content: string): StoredMessage {
  return {
    id,
    session_id: 's-1',
    role,
    content,
    created_at: '2026-12-01T10:00:00.000Z',
    feedback: null,
    feedback_note: null,
    status: 'success',
    is_flagged: false,
    flag_categories: [],
    error_detail: null,
  } as StoredMessage;
}

function messageAt(store: ReturnType<typeof createChatStore>, index: number) {
  const message = store.getState().messages[index];
  if (message === undefined) throw new Error(`no message ${index}`);
  return message;
}

/** A store over fakes that keep what it asked of them. */
function setUp(overrides: Partial<ChatDeps> = {}) {
  const seen = {
    requests: [] as AssistantRequest[],
    events: [] as [string, Record<string, unknown>][],
    feedback: [] as [string, string, string | null][],
    tickets: [] as SupportTicket[],
    logs: [] as string[],
    deleted: [] as string[],
  };
  let ids = 0;
  const deps: ChatDeps = {
    listSessions: async () => [],
    listMessages: async () => [],
    saveFeedback: async (id, feedback, note) => {
      seen.feedback.push([id, feedback, note]);
    },
    deleteSession: async (id) => {
      seen.deleted.push(id);
    },
    ask: async (request): Promise<AssistantReply> => {
      seen.requests.push(request);
      return { reply: 'An answer', sessionId: 's-new', messageId: 'm-answer' };
    },
    track: (event, properties) => seen.events.push([event, properties]),
    fileTicket: async (ticket) => {
      seen.tickets.push(ticket);
    },
    confirm: () => true,
    copyText: async () => undefined,
    notify: () => undefined,
    log: (message) => seen.logs.push(message),
    setTimer: () => 0,
    clearTimer: () => undefined,
    localId: () => `local-${++ids}`,
    ...overrides,
  };
  const store = createChatStore(deps);
  store.setUser('user-1');
  return { store, seen };
}

describe('sending a question', () => {
  it('sends where the author is, leaves out what is unknown, and records the event', async () => {
    const { store, seen } = setUp();
    await store.send('  How is the pacing?  ', { location: 'DASHBOARD' });
    expect(seen.requests).toEqual([
      {
        message: 'How is the pacing?',
        location: 'DASHBOARD',
        bookId: undefined,
        sectionId: undefined,
        sessionId: null,
      },
    ]);
    expect(seen.events).toEqual([
      [
        'lumeric_ai_message_sent',
        {
          location: 'DASHBOARD',
          has_book_context: false,
          has_section_context: false,
          is_new_session: true,
        },
      ],
    ]);
    expect(store.getState().currentSessionId).toBe('s-new');
  });

  it('continues the current chat, and refuses an empty question or a second one in flight', async () => {
    let answer: (reply: AssistantReply) => void = () => undefined;
    const { store, seen } = setUp({
      ask: (request) => {
        seen.requests.push(request);
        return new Promise((resolve) => (answer = resolve));
      },
    });
    store.chooseChat('s-1');
    const first = store.send('First', editor);
    await store.send('Second', editor);
    await store.send('   ', editor);
    answer({ reply: 'Yes', sessionId: 's-1', messageId: 'm-2' });
    await first;
    expect(seen.requests.map((request) => [request.message, request.sessionId])).toEqual([
      ['First', 's-1'],
    ]);
    expect(store.getState().messages.map((message) => message.content)).toEqual(['First', 'Yes']);
    expect(store.getState().sending).toBe(false);
  });

  it('replaces the local copies of a new chat by the stored ones', async () => {
    const { store } = setUp({
      listMessages: async () => [
        makeStored('m-q', 'user', 'Hi'),
        makeStored('m-answer', 'assistant', 'An answer'),
      ],
    });
    await store.send('Hi', editor);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store.getState().messages.map((message) => [message.id, message.stored])).toEqual([
      ['m-q', true],
      ['m-answer', true],
    ]);
  });

  it.each([
    [
      'the error text of the answer',
      new Error('Lumeric AI is not set up on this server.'),
      'Lumeric AI is not set up on this server.',
    ],
    ['a fixed sentence for a failure without text', new Error(''), sendFailedText],
    ['a fixed sentence for something not an error', 'boom', sendFailedText],
  ])('shows %s as the coach answer and keeps the question', async (_name, failure, shown) => {
    const { store, seen } = setUp({ ask: () => Promise.reject(failure) });
    await store.send('Why?', editor);
    expect(store.getState().messages.map((message) => [message.role, message.content])).toEqual([
      ['user', 'Why?'],
      ['assistant', shown],
    ]);
    expect(store.getState().sending).toBe(false);
    expect(seen.events).toEqual([]);
  });
});

describe('opening the panel', () => {
  it('resumes the most recently updated chat when none is current', async () => {
    const { store } = setUp({
      listSessions: async () => [makeSession('s-2'), makeSession('s-1')],
      listMessages: async (id) => [makeStored(`${id}-m`, 'user', `question of ${id}`)],
    });
    await store.open();
    expect(store.getState().currentSessionId).toBe('s-2');
    expect(store.getState().messages.map((message) => message.content)).toEqual([
      'question of s-2',
    ]);
    store.newChat();
    store.close();
    await store.open();
    expect(store.getState().currentSessionId).toBe('s-2');
  });

  it('keeps the list it had when the sessions fail to load', async () => {
    let fail = false;
    const { store, seen } = setUp({
      listSessions: async () => {
        if (fail) throw new Error('down');
        return [makeSession('s-1')];
      },
    });
    await store.open();
    fail = true;
    await store.open();
    expect(store.getState().sessions.map((session) => session.id)).toEqual(['s-1']);
    expect(seen.logs).toEqual(['Error loading sessions:']);
  });
});

describe('deleting a chat', () => {
  it('empties the chat area only when the current chat is deleted', async () => {
    const { store, seen } = setUp({
      listSessions: async () => [makeSession('s-2'), makeSession('s-1')],
      listMessages: async () => [makeStored('m-1', 'user', 'Hi')],
    });
    await store.open();
    await store.deleteChat('s-1');
    expect(store.getState().currentSessionId).toBe('s-2');
    expect(store.getState().messages).toHaveLength(1);
    await store.deleteChat('s-2');
    expect(store.getState().currentSessionId).toBeNull();
    expect(store.getState().messages).toEqual([]);
    expect(store.getState().sessions).toEqual([]);
    expect(seen.deleted).toEqual(['s-1', 's-2']);
  });

  it('keeps the row when the author says no or the delete fails', async () => {
    const { store, seen } = setUp({
      listSessions: async () => [makeSession('s-1')],
      deleteSession: () => Promise.reject(new Error('refused')),
    });
    await store.open();
    await store.deleteChat('s-1');
    expect(store.getState().sessions).toHaveLength(1);
    expect(seen.logs).toEqual(['Error deleting session:']);
  });
});

describe('rating an answer', () => {
  it('files a thumbs-down of an answer without a stored row: no update, an event, a ticket', async () => {
    const { store, seen } = setUp({
      ask: async () => ({ reply: 'Try a cliffhanger.', sessionId: null, messageId: null }),
    });
    await store.send('How do I end chapter one?', editor);
    const answer = messageAt(store, 1);
    store.toggleProblemForm(answer.id);
    store.setNote('  too vague ');
    store.submitProblem(answer, editor, author);
    expect(seen.feedback).toEqual([]);
    expect(store.getState().messages[1]).toMatchObject({
      feedback: 'negative',
      feedback_note: "Didn't follow instructions - too vague",
    });
    expect(seen.events.at(-1)).toEqual([
      'lumeric_ai_feedback_submitted',
      { feedback: 'negative', location: 'EDITOR', tag: "Didn't follow instructions" },
    ]);
    const [ticket] = seen.tickets;
    expect(ticket).toMatchObject({
      category: 'bug',
      subject: "[Lumeric AI Feedback] Didn't follow instructions on response",
      userEmail: 'mara@example.com',
      userName: 'mara',
      userId: 'user-1',
      notifyUser: false,
    });
    expect(ticket?.description).toContain('> How do I end chapter one?');
    expect(ticket?.description).toContain('**Author Note:** "too vague"');
    expect(ticket?.description).toContain('- **Section ID:** section-1');
    expect(ticket?.description.split('\n').at(-1)).toBe(
      'Note: Automated feedback ticket. Author was not notified.',
    );
  });

  it('stores the default tag alone and sends N/A when the prompt is not in the list', async () => {
    const { store, seen } = setUp({
      listSessions: async () => [makeSession('s-1')],
      listMessages: async () => [makeStored('m-1', 'assistant', 'Welcome back.')],
    });
    await store.open();
    const answer = messageAt(store, 0);
    store.toggleProblemForm(answer.id);
    store.submitProblem(answer, { location: 'DASHBOARD' }, author);
    expect(seen.feedback).toEqual([['m-1', 'negative', "Didn't follow instructions"]]);
    expect(seen.tickets[0]?.description).toContain('**User Prompt:**\nN/A');
    expect(seen.tickets[0]?.description).not.toContain('Author Note');
  });

  it('stores a thumbs-up without a note and keeps it when the update fails', async () => {
    const { store, seen } = setUp({
      listSessions: async () => [makeSession('s-1')],
      listMessages: async () => [makeStored('m-1', 'assistant', 'Welcome back.')],
      saveFeedback: () => Promise.reject(new Error('offline')),
    });
    await store.open();
    store.thumbsUp(messageAt(store, 0), { location: 'PLANNER', bookId: 'b' });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store.getState().messages[0]).toMatchObject({
      feedback: 'positive',
      feedback_note: null,
    });
    expect(seen.logs).toEqual(['[Lumeric AI] Feedback update failed:']);
    expect(seen.events).toEqual([
      ['lumeric_ai_feedback_submitted', { feedback: 'positive', location: 'PLANNER' }],
    ]);
    expect(seen.tickets).toEqual([]);
  });

  it('closes the problem form on a second thumbs-down and resets it on the next', () => {
    const { store } = setUp();
    store.toggleProblemForm('m-1');
    store.setTag('Other');
    store.setNote('x');
    store.toggleProblemForm('m-1');
    expect(store.getState().problemFormFor).toBeNull();
    store.toggleProblemForm('m-1');
    expect(store.getState()).toMatchObject({
      problemFormFor: 'm-1',
      tag: "Didn't follow instructions",
      note: '',
    });
  });
});

describe('the chat rules', () => {
  it.each([
    ['', '', null],
    ['Other', '', 'Other'],
    ['', ' slow ', 'slow'],
    ['Unhelpful tone', 'rude', 'Unhelpful tone - rude'],
  ])('joins tag %j and note %j as %j', (tag, note, joined) => {
    expect(feedbackNote(tag, note)).toBe(joined);
  });

  it('makes a local id of random base-36 text and the time in base 36', () => {
    expect(
      localMessageId(
        () => 0.5,
        () => 1_700_000_000_000,
      ),
    ).toBe(`i${(1_700_000_000_000).toString(36)}`);
  });

  it('forgets the chat of the user before', async () => {
    const { store } = setUp();
    await store.send('Hi', editor);
    store.setUser('user-2');
    expect(store.getState()).toMatchObject({
      userId: 'user-2',
      messages: [],
      currentSessionId: null,
    });
  });
});
