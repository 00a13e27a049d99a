// Row ids made by the client, so that a repeated insert names the same row and cannot make a
// second one (the backend service keeps a client-given id and refuses a duplicate key).

export function newRowId(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  // Pages outside a secure context have no randomUUID; build a version-4 id from random bytes.
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The backend service's answer to an insert whose key already exists. */
export function isDuplicateKey(error: { code?: string } | null): boolean {
  return error?.code === '23505';
}
