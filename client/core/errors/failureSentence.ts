// The one place a failure becomes words for the author: a lost connection, an ended session, a
// refusal or the service's own answer, each as a sentence that says what happened and, where
// there is something to do, what. Never an exception's name or a stack.

import { isExpiredSessionMessage, isNetworkErrorMessage } from '../backend/errorTests';
import type { Connection } from '../net/connection';

const expiredSentence = 'Your session has ended. Sign in again to continue.';
const refusedSentence = 'You do not have permission to do this.';
const defaultSentence = 'The server could not do this. Try again in a moment.';

/** What is wrong with a connection that is not 'online', without advice. */
export function connectionProblem(state: Exclude<Connection, 'online'>): string {
  return state === 'offline' ? "You're offline." : 'The server cannot be reached.';
}

/** The same with what the author can do about it. */
export function connectionSentence(state: Exclude<Connection, 'online'>): string {
  return state === 'offline'
    ? `${connectionProblem(state)} Try again once you're connected.`
    : `${connectionProblem(state)} Check your connection.`;
}

function fieldOf(error: unknown, field: 'message' | 'code' | 'name'): string {
  if (typeof error === 'string') return field === 'message' ? error : '';
  if (typeof error !== 'object' || error === null) return '';
  const value = (error as Record<string, unknown>)[field];
  return typeof value === 'string' ? value : '';
}

/** True when the request behind `error` never reached the service. */
export function isUnreachableError(error: unknown): boolean {
  return isNetworkErrorMessage(`${fieldOf(error, 'name')}: ${fieldOf(error, 'message')}`);
}

/**
 * The failure as a sentence. `fallback` stands for a failure that came without words of its
 * own; `online` is the browser's view of the connection.
 */
export function failureSentence(
  error: unknown,
  fallback: string = defaultSentence,
  online: boolean = navigator.onLine,
): string {
  if (!online) return connectionSentence('offline');
  if (isUnreachableError(error)) return connectionSentence('unreachable');
  const message = fieldOf(error, 'message');
  const code = fieldOf(error, 'code');
  if (isExpiredSessionMessage(message) || isExpiredSessionMessage(code)) return expiredSentence;
  if (code === '42501') return refusedSentence;
  return message !== '' ? message : fallback;
}
