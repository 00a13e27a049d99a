// The shared tests that tell a lost connection or an expired session from a real failure.
// Screens use them to stay quiet about failures that resolve themselves; the crash reporter
// uses them to drop such reports.

const networkErrorSigns = [
  'failed to fetch',
  'load failed',
  'networkerror',
  'network request failed',
  'aborterror',
  'timeouterror',
  'the network connection was lost',
  'the internet connection appears to be offline',
];

const expiredSessionSigns = ['jwt expired', 'pgrst303'];

function containsAny(text: string, signs: string[]): boolean {
  const lower = text.toLowerCase();
  return signs.some((sign) => lower.includes(sign));
}

export function isNetworkErrorMessage(message: string): boolean {
  return containsAny(message, networkErrorSigns);
}

export function isExpiredSessionMessage(message: string): boolean {
  return containsAny(message, expiredSessionSigns);
}

/** A table call's result as the backend client returns it. */
export interface CallResult {
  error: { message?: unknown } | null;
  status?: number;
}

/** True when the call failed because the request never completed. */
export function isNetworkFailure(result: CallResult): boolean {
  if (result.error === null) return false;
  if (result.status === 0) return true;
  const message = result.error.message;
  return typeof message === 'string' && isNetworkErrorMessage(message);
}

function passesEitherTest(text: unknown): boolean {
  return typeof text === 'string' && (isNetworkErrorMessage(text) || isExpiredSessionMessage(text));
}

/** True for failures that resolve themselves once the connection or the session is back. */
export function isTransientError(value: unknown): boolean {
  if (value === null || value === undefined || value === '') return false;
  if (typeof value === 'string') return passesEitherTest(value);
  if (value instanceof Error) {
    return (
      passesEitherTest(value.message) ||
      (typeof value.name === 'string' && isExpiredSessionMessage(value.name))
    );
  }
  if (typeof value === 'object') {
    const record = value as { message?: unknown; code?: unknown };
    return passesEitherTest(record.message) || record.code === 'PGRST303';
  }
  return false;
}
