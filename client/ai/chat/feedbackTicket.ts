// The review ticket a thumbs-down files: who the author is and what the reviewer needs to see.

import type { SupportTicket } from '../../desktop';
import type { AssistantLocation } from '../assistant/assistantRequest';

export interface ChatAuthor {
  id: string | null;
  email: string | null;
  penName: string | null;
  fullName: string | null;
}

export function authorName({ penName, fullName, email }: ChatAuthor): string {
  const emailName = email?.split('@')[0] ?? '';
  return penName?.trim() || fullName?.trim() || emailName || 'Lumeric Author';
}

export interface FlaggedAnswer {
  tag: string;
  note: string;
  /** The question the answer replied to; null when the chat does not show it. */
  prompt: string | null;
  answer: string;
  sessionId: string | null;
  bookId: string | null;
  sectionId: string | null;
  location: AssistantLocation;
  author: ChatAuthor;
}

const quoted = (text: string) =>
  text
    .split('\n')
    .map((line) => `> ${line}`)
    .join('\n');

export function feedbackTicket(flagged: FlaggedAnswer): SupportTicket {
  const { tag, note, prompt, author } = flagged;
  const known = (value: string | null) => value || 'N/A';
  const lines = [
    '## Lumeric AI Assistant Response Flagged (Thumbs Down)',
    '',
    `**Author Reason / Tag:** ${tag || 'Unsatisfactory response'}`,
    ...(note === '' ? [] : ['', `**Author Note:** "${note}"`]),
    '',
    '---',
    '',
    '**User Prompt:**',
    prompt === null ? 'N/A' : quoted(prompt),
    '',
    '**Lumeric AI Response:**',
    '',
    flagged.answer,
    '',
    '---',
    '',
    '**Context:**',
    `- **Session ID:** ${known(flagged.sessionId)}`,
    `- **Book ID:** ${known(flagged.bookId)}`,
    `- **Section ID:** ${known(flagged.sectionId)}`,
    `- **Location:** ${flagged.location}`,
    `- **Author Email:** ${known(author.email)}`,
    `- **Author ID:** ${known(author.id)}`,
    '',
    'Note: Automated feedback ticket. Author was not notified.',
  ];
  return {
    category: 'bug',
    subject: `[Lumeric AI Feedback] ${tag || 'Negative feedback'} on response`,
    description: lines.join('\n'),
    userEmail: author.email,
    userName: authorName(author),
    userId: author.id,
    notifyUser: false,
  };
}
