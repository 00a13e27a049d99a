// The chat as the panel holds it: its messages, made locally or read from the store, and the
// rules a rating follows (the note it stores, the question it answered).

import type { Tables } from '../../core';

export type StoredMessage = Tables<'lumeric_ai_messages'>;
export type ChatSession = Tables<'lumeric_ai_sessions'>;

export type Feedback = 'positive' | 'negative';

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  /** The question as typed, or the answer as Markdown. */
  content: string;
  /** False for a message made here that no stored row has: a rating of it updates nothing. */
  stored: boolean;
  created_at?: string;
  feedback?: Feedback | null;
  feedback_note?: string | null;
  status?: 'success' | 'error';
  is_flagged?: boolean;
}

/** The id of a message the store does not know yet: random base-36 text, then the time. */
export function localMessageId(random = Math.random, now = Date.now): string {
  return `${random().toString(36).slice(2, 11)}${now().toString(36)}`;
}

export function messageFromStore(row: StoredMessage): ChatMessage {
  const feedback = row.feedback === 'positive' || row.feedback === 'negative' ? row.feedback : null;
  return {
    id: row.id,
    role: row.role === 'user' ? 'user' : 'assistant',
    content: row.content,
    stored: true,
    created_at: row.created_at,
    feedback,
    feedback_note: row.feedback_note,
    status: row.status === 'error' ? 'error' : 'success',
    is_flagged: row.is_flagged,
  };
}

export const problemTags = [
  "Didn't follow instructions",
  'Factually incorrect / hallucinated',
  'Unhelpful tone',
  'Other',
] as const;

/** The stored note of a rating: the tag and the note joined, either alone, or null. */
export function feedbackNote(tag: string, note: string): string | null {
  const parts = [tag.trim(), note.trim()].filter((part) => part !== '');
  return parts.length === 0 ? null : parts.join(' - ');
}

/** The question an answer replied to: the nearest user message before it, if the list has one. */
export function promptBefore(messages: readonly ChatMessage[], answerId: string): string | null {
  const at = messages.findIndex((message) => message.id === answerId);
  for (let index = at - 1; index >= 0; index -= 1) {
    const message = messages[index];
    if (message?.role === 'user') return message.content;
  }
  return null;
}
