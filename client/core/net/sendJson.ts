/** Posts JSON to an outside service without waiting for it; the page may be closing. */
export function sendJson(address: string, body: unknown): void {
  void fetch(address, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    keepalive: true,
  }).catch(() => undefined);
}
