// The direct form of a server-function call: a POST with JSON arguments. The caller decides
// what a non-2xx answer means; `functionErrorText` gives the answer's `error` or a fallback.
// `requestFunction` hands back the raw answer for functions whose body is a file, not JSON.

import { runtimeConfig } from '../config/runtimeConfig';
import { backendClient } from './backendClient';

export type FunctionCredentials =
  /** The signed-in user's access token, read just before the call. */
  | 'session'
  /** Public pages: the publishable key as `apikey` and as the bearer. */
  | 'publishable'
  /** Only the content type (the sign-up security check). */
  | 'none';

export interface FunctionAnswer {
  ok: boolean;
  status: number;
  /** The parsed JSON answer, or null when it was not JSON. */
  body: unknown;
}

export async function requestFunction(
  name: string,
  args: unknown,
  credentials: FunctionCredentials,
): Promise<Response> {
  const config = runtimeConfig();
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (credentials === 'session') {
    const { data } = await backendClient().auth.getSession();
    headers.Authorization = `Bearer ${data.session?.access_token ?? ''}`;
  } else if (credentials === 'publishable') {
    headers.apikey = config.publishableKey;
    headers.Authorization = `Bearer ${config.publishableKey}`;
  }
  return fetch(`${config.projectUrl}/functions/v1/${name}`, {
    method: 'POST',
    headers,
    body: JSON.stringify(args),
  });
}

export async function callFunctionDirect(
  name: string,
  args: unknown,
  credentials: FunctionCredentials,
): Promise<FunctionAnswer> {
  const response = await requestFunction(name, args, credentials);
  const body = (await response.json().catch(() => null)) as unknown;
  return { ok: response.ok, status: response.status, body };
}

export function functionErrorText(body: unknown, fallback: string): string {
  const error =
    typeof body === 'object' && body !== null ? (body as { error?: unknown }).error : null;
  return typeof error === 'string' && error !== '' ? error : fallback;
}
