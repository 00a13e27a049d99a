// Cleans a log context before it leaves the page: secrets redacted, page elements named,
// cycles cut and the UI framework's internal keys dropped.

const sensitiveKeyParts = [
  'password',
  'token',
  'secret',
  'apikey',
  'accesstoken',
  'refreshtoken',
  'authorization',
  'auth',
];

function isSensitiveKey(key: string): boolean {
  const lower = key.toLowerCase();
  return sensitiveKeyParts.some((part) => lower.includes(part));
}

function isFrameworkInternalKey(key: string): boolean {
  return key.startsWith('__react') || key.startsWith('_react') || key === '_owner';
}

function describeDomValue(value: unknown): string | null {
  if (typeof Node !== 'undefined' && value instanceof Node) {
    const tag = value instanceof Element ? value.tagName.toLowerCase() : value.nodeName;
    return `[DOMNode: ${tag}]`;
  }
  if (typeof Event !== 'undefined' && value instanceof Event) return `[DOMNode: ${value.type}]`;
  return null;
}

export function cleanLogContext(value: unknown): unknown {
  const seen = new WeakSet<object>();

  function clean(current: unknown): unknown {
    if (typeof current !== 'object' || current === null) return current;
    const dom = describeDomValue(current);
    if (dom !== null) return dom;
    if (seen.has(current)) return '[Circular]';
    seen.add(current);
    if (Array.isArray(current)) return current.map(clean);
    if (current instanceof Error) return { name: current.name, message: current.message };
    const cleaned: Record<string, unknown> = {};
    for (const [key, entry] of Object.entries(current)) {
      if (isFrameworkInternalKey(key)) continue;
      cleaned[key] = isSensitiveKey(key) ? '[REDACTED]' : clean(entry);
    }
    return cleaned;
  }

  return clean(value);
}
