// The one chat store of this page, with the backend, the analytics and the support desk behind
// it, and the hook a panel reads it with.

import { useEffect, useSyncExternalStore } from 'react';
import { analytics, logger, toast, useAuth } from '../../core';
import { submitSupportTicket } from '../../desktop';
import { askAssistant } from '../assistant/assistantRequest';
import { localMessageId } from './chatMessages';
import { chatMessageRecords, chatSessionRecords } from './chatRecords';
import { createChatStore, type ChatState, type ChatStore } from './chatStore';

const chatStore = createChatStore({
  listSessions: (userId) => chatSessionRecords.list(userId),
  listMessages: (sessionId) => chatMessageRecords.list(sessionId),
  saveFeedback: async (messageId, feedback, note) => {
    await chatMessageRecords.update(messageId, { feedback, feedback_note: note });
  },
  deleteSession: (sessionId) => chatSessionRecords.remove(sessionId),
  ask: askAssistant,
  track: (event, properties) => analytics().track(event, properties),
  fileTicket: submitSupportTicket,
  confirm: (question) => window.confirm(question),
  copyText: (text) => navigator.clipboard.writeText(text),
  notify: (title, description) => void toast({ title, description }),
  log: (message, detail) => logger.warn(message, detail),
  setTimer: (run, ms) => window.setTimeout(run, ms),
  clearTimer: (timer) => window.clearTimeout(timer as number),
  localId: () => localMessageId(),
});

/** The chat of the signed-in user and what the panel may do with it. */
export function useLumericChat(): { state: ChatState; chat: ChatStore } {
  const { user } = useAuth();
  const userId = user?.id ?? null;
  useEffect(() => chatStore.setUser(userId), [userId]);
  const state = useSyncExternalStore(chatStore.subscribe, chatStore.getState);
  return { state, chat: chatStore };
}
