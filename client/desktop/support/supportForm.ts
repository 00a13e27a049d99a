// The support form's rules: the request type a menu event preselects, the author's name and the
// subject given to a ticket whose subject was left empty.

export type RequestType = 'feature' | 'bug' | 'question';

export const requestTypes: { value: RequestType; label: string }[] = [
  { value: 'feature', label: '💡 Feature Suggestion' },
  { value: 'bug', label: '🐛 Report a Bug' },
  { value: 'question', label: '❓ General Question' },
];

/** The Help menu sends "general" for its contact entry and nothing for none. */
export function requestTypeOfPayload(payload: unknown): string {
  if (typeof payload !== 'string' || payload === '') return 'feature';
  return payload === 'general' ? 'question' : payload;
}

export function authorNameOf(
  profile: { pen_name: string | null; full_name: string | null } | null,
  email: string | null,
): string {
  return profile?.pen_name || profile?.full_name || email?.split('@')[0] || 'Lumeric Author';
}

export function ticketSubject(typed: string, type: string, path: string): string {
  const subject = typed.trim();
  if (subject !== '') return subject;
  if (type === 'bug') return `Bug report on ${path}`;
  if (type === 'feature') return 'Feature suggestion for Lumeric';
  return `Help question on ${path}`;
}
