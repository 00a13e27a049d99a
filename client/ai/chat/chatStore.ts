// The Lumeric AI panel's state and what the author does with it. One store for the signed-in
// user outlives the panels: the layout's, the editor's and the planner's panel show the same
// current chat, so changing screens changes only the context of the next question.

import type {
  AssistantLocation,
  AssistantReply,
  AssistantRequest,
} from '../assistant/assistantRequest';
import {
  feedbackNote,
  messageFromStore,
  problemTags,
  promptBefore,
  type ChatMessage,
  type ChatSession,
  type Feedback,
  type StoredMessage,
} from './chatMessages';
import { feedbackTicket, type ChatAuthor } from './feedbackTicket';
import type { SupportTicket } from '../../desktop';

/** Where the panel is: sent with each question. */
export interface ChatPlace {
  location: AssistantLocation;
  bookId?: string | null;
  sectionId?: string | null;
}

export interface ChatState {
  userId: string | null;
  open: boolean;
  messages: ChatMessage[];
  /** Null for a new chat the store does not hold yet. */
  currentSessionId: string | null;
  sessions: ChatSession[];
  sessionsLoading: boolean;
  sending: boolean;
  historyOpen: boolean;
  /** The answer whose text was just copied, for its check mark. */
  copiedId: string | null;
  /** The answer whose problem form is open. */
  problemFormFor: string | null;
  tag: string;
  note: string;
}

export interface ChatDeps {
  listSessions: (userId: string) => Promise<ChatSession[]>;
  listMessages: (sessionId: string) => Promise<StoredMessage[]>;
  saveFeedback: (messageId: string, feedback: Feedback, note: string | null) => Promise<void>;
  deleteSession: (sessionId: string) => Promise<void>;
  ask: (request: AssistantRequest) => Promise<AssistantReply>;
  track: (event: string, properties: Record<string, string | boolean>) => void;
  fileTicket: (ticket: SupportTicket) => Promise<unknown>;
  confirm: (question: string) => boolean;
  copyText: (text: string) => Promise<void>;
  notify: (title: string, description: string) => void;
  log: (message: string, detail: unknown) => void;
  setTimer: (run: () => void, ms: number) => unknown;
  clearTimer: (timer: unknown) => void;
  localId: () => string;
}

export const sendFailedText =
  'I ran into an error trying to respond. Please try again in a moment.';
const copiedForMs = 2_000;

const emptyState: ChatState = {
  userId: null,
  open: false,
  messages: [],
  currentSessionId: null,
  sessions: [],
  sessionsLoading: false,
  sending: false,
  historyOpen: false,
  copiedId: null,
  problemFormFor: null,
  tag: problemTags[0],
  note: '',
};

export type ChatStore = ReturnType<typeof createChatStore>;

export function createChatStore(deps: ChatDeps) {
  let state = emptyState;
  const listeners = new Set<() => void>();
  let copiedTimer: unknown = null;

  const set = (change: Partial<ChatState> | ((current: ChatState) => Partial<ChatState>)) => {
    state = { ...state, ...(typeof change === 'function' ? change(state) : change) };
    for (const listener of listeners) listener();
  };
  // Counts the messages added here, so that a load begun before one does not wipe it out.
  let appended = 0;
  const append = (message: ChatMessage) => {
    appended += 1;
    set((current) => ({ messages: [...current.messages, message] }));
  };

  async function loadSessions(): Promise<ChatSession[] | null> {
    const { userId } = state;
    if (userId === null) return null;
    set({ sessionsLoading: true });
    try {
      const sessions = await deps.listSessions(userId);
      if (state.userId !== userId) return null;
      set({ sessions });
      return sessions;
    } catch (error) {
      deps.log('Error loading sessions:', error);
      return null;
    } finally {
      set({ sessionsLoading: false });
    }
  }

  async function loadMessages(sessionId: string): Promise<void> {
    const appendedBefore = appended;
    try {
      const rows = await deps.listMessages(sessionId);
      // A chat chosen meanwhile, or a question asked meanwhile, keeps what the panel shows.
      if (state.currentSessionId === sessionId && appended === appendedBefore) {
        set({ messages: rows.map(messageFromStore) });
      }
    } catch (error) {
      deps.log('Error loading messages:', error);
    }
  }

  function rate(
    message: ChatMessage,
    feedback: Feedback,
    tag: string,
    note: string,
    place: ChatPlace,
  ) {
    const storedNote = feedbackNote(tag, note);
    set((current) => ({
      messages: current.messages.map((each) =>
        each.id === message.id ? { ...each, feedback, feedback_note: storedNote } : each,
      ),
    }));
    if (message.stored) {
      deps
        .saveFeedback(message.id, feedback, storedNote)
        .catch((error: unknown) => deps.log('[Lumeric AI] Feedback update failed:', error));
    }
    deps.track('lumeric_ai_feedback_submitted', {
      feedback,
      location: place.location,
      ...(feedback === 'negative' ? { tag } : {}),
    });
  }

  return {
    getState: () => state,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    /** Another user signed in (or out): nothing of the last one's chat stays. */
    setUser(userId: string | null) {
      if (userId !== state.userId) state = { ...emptyState, userId };
      for (const listener of listeners) listener();
    },

    async open() {
      set({ open: true });
      const sessions = await loadSessions();
      const latest = sessions?.[0];
      if (latest !== undefined && state.currentSessionId === null && !state.sending) {
        set({ currentSessionId: latest.id });
        await loadMessages(latest.id);
      }
    },

    close() {
      set({ open: false, historyOpen: false });
    },

    toggleHistory() {
      set((current) => ({ historyOpen: !current.historyOpen }));
    },

    async send(text: string, place: ChatPlace) {
      const message = text.trim();
      if (message === '' || state.sending) return;
      const sessionId = state.currentSessionId;
      append({ id: deps.localId(), role: 'user', content: message, stored: false });
      set({ sending: true });
      try {
        const reply = await deps.ask({
          message,
          location: place.location,
          bookId: place.bookId,
          sectionId: place.sectionId,
          sessionId,
        });
        deps.track('lumeric_ai_message_sent', {
          location: place.location,
          has_book_context: Boolean(place.bookId),
          has_section_context: Boolean(place.sectionId),
          is_new_session: sessionId === null,
        });
        append({
          id: reply.messageId ?? deps.localId(),
          role: 'assistant',
          content: reply.reply,
          stored: reply.messageId !== null,
        });
        if (reply.sessionId !== null && reply.sessionId !== state.currentSessionId) {
          set({ currentSessionId: reply.sessionId });
          void loadSessions();
          // The stored copies of a new chat's first exchange replace the ones made here.
          if (sessionId === null) void loadMessages(reply.sessionId);
        }
      } catch (error) {
        const text =
          error instanceof Error && error.message !== '' ? error.message : sendFailedText;
        append({
          id: deps.localId(),
          role: 'assistant',
          content: text,
          stored: false,
          status: 'error',
        });
      } finally {
        set({ sending: false });
      }
    },

    chooseChat(sessionId: string) {
      set({ currentSessionId: sessionId, historyOpen: false });
      void loadMessages(sessionId);
    },

    newChat() {
      set({ currentSessionId: null, messages: [], historyOpen: false });
    },

    async deleteChat(sessionId: string) {
      if (!deps.confirm('Delete this chat?')) return;
      try {
        await deps.deleteSession(sessionId);
      } catch (error) {
        deps.log('Error deleting session:', error);
        return;
      }
      set((current) => ({
        sessions: current.sessions.filter((session) => session.id !== sessionId),
        ...(current.currentSessionId === sessionId ? { currentSessionId: null, messages: [] } : {}),
      }));
    },

    async copy(message: ChatMessage) {
      try {
        await deps.copyText(message.content);
      } catch (error) {
        deps.log('[Lumeric AI] Copy failed:', error);
        return;
      }
      if (copiedTimer !== null) deps.clearTimer(copiedTimer);
      set({ copiedId: message.id });
      copiedTimer = deps.setTimer(() => {
        copiedTimer = null;
        set({ copiedId: null });
      }, copiedForMs);
    },

    thumbsUp(message: ChatMessage, place: ChatPlace) {
      rate(message, 'positive', '', '', place);
      deps.notify('Feedback received', 'Glad Lumeric AI was helpful!');
    },

    /** The thumbs-down: opens the problem form under the answer, or closes it when open there. */
    toggleProblemForm(messageId: string) {
      set((current) =>
        current.problemFormFor === messageId
          ? { problemFormFor: null }
          : { problemFormFor: messageId, tag: problemTags[0], note: '' },
      );
    },

    setTag(tag: string) {
      set({ tag });
    },

    setNote(note: string) {
      set({ note });
    },

    submitProblem(message: ChatMessage, place: ChatPlace, author: ChatAuthor) {
      const { tag, messages, currentSessionId } = state;
      const note = state.note.trim();
      const prompt = promptBefore(messages, message.id);
      rate(message, 'negative', tag, note, place);
      set({ problemFormFor: null });
      deps.notify('Feedback recorded', 'Thank you for helping us improve Lumeric AI.');
      const ticket = feedbackTicket({
        tag,
        note,
        prompt,
        answer: message.content,
        sessionId: currentSessionId,
        bookId: place.bookId ?? null,
        sectionId: place.sectionId ?? null,
        location: place.location,
        author,
      });
      deps
        .fileTicket(ticket)
        .catch((error: unknown) =>
          deps.log('[Lumeric AI] Error submitting feedback ticket to helpdesk:', error),
        );
    },
  };
}
