// The one request to the assistant function, shared by the chat panel and the field suggestions:
// its body (absent fields left out), its two headers, and the error text a failure becomes.

import { backendClient, requestFunction } from '../../core';

export type AssistantLocation = 'DASHBOARD' | 'EDITOR' | 'PLANNER';
export type AssistantMode = 'CHARACTER' | 'STRUCTURE';

export interface AssistantRequest {
  message: string;
  location: AssistantLocation;
  bookId?: string | null;
  sectionId?: string | null;
  sessionId?: string | null;
  /** Field suggestions only; a chat question sends none. */
  mode?: AssistantMode;
}

export interface AssistantReply {
  /** Markdown; empty when the answer held none. */
  reply: string;
  sessionId: string | null;
  messageId: string | null;
}

/** The JSON body: fields without a value are left out, never sent as null. */
export function assistantBody(request: AssistantRequest): Record<string, string> {
  const body: Record<string, string> = {};
  for (const [field, value] of Object.entries(request)) {
    if (typeof value === 'string' && value !== '') body[field] = value;
  }
  // The question is always sent, even when a caller passes an empty one.
  body.message = request.message;
  return body;
}

/** What a failed answer says: its `error`, else its status, else that it could not be read. */
export async function failureText(response: Pick<Response, 'status' | 'json'>): Promise<string> {
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return 'Unknown error';
  }
  const error =
    typeof body === 'object' && body !== null ? (body as { error?: unknown }).error : undefined;
  return typeof error === 'string' && error !== '' ? error : `Request failed: ${response.status}`;
}

const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

/** Reads a 2xx answer; an answer that is not a JSON object fails with "Unknown error". */
export async function successReply(response: Pick<Response, 'json'>): Promise<AssistantReply> {
  const body = (await response.json().catch(() => null)) as Record<string, unknown> | null;
  if (typeof body !== 'object' || body === null) throw new Error('Unknown error');
  return {
    reply: typeof body.reply === 'string' ? body.reply : '',
    sessionId: textOrNull(body.sessionId),
    messageId: textOrNull(body.messageId),
  };
}

/** Throws an Error whose message is the text the panel or the suggestion card shows. */
export async function askAssistant(request: AssistantRequest): Promise<AssistantReply> {
  const { data } = await backendClient().auth.getSession();
  if (data.session === null) throw new Error('Not authenticated');
  const response = await requestFunction('lumeric-ai', assistantBody(request), 'session');
  if (!response.ok) throw new Error(await failureText(response));
  return successReply(response);
}
