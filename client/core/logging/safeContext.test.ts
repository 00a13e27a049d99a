import { describe, expect, it } from 'vitest';
import { cleanLogContext } from './safeContext';

describe('cleanLogContext', () => {
  it('redacts secrets at any depth, whatever the letter case of the key', () => {
    const cleaned = cleanLogContext({
      accessToken: 'eyJ.a.b',
      user: { id: 'u1', password: 'hunter22', settings: [{ ApiKey: 'k' }] },
      headers: { Authorization: 'Bearer x' },
      bookId: 'b1',
    });
    expect(cleaned).toEqual({
      accessToken: '[REDACTED]',
      user: { id: 'u1', password: '[REDACTED]', settings: [{ ApiKey: '[REDACTED]' }] },
      headers: { Authorization: '[REDACTED]' },
      bookId: 'b1',
    });
  });

  it('names page elements and events instead of copying them', () => {
    const button = document.createElement('button');
    const cleaned = cleanLogContext({ target: button, event: new Event('click') });
    expect(cleaned).toEqual({ target: '[DOMNode: button]', event: '[DOMNode: click]' });
  });

  it('cuts cycles and drops the framework internal keys', () => {
    const node: Record<string, unknown> = { name: 'root', __reactFiber$x: {}, _owner: {} };
    node.self = node;
    expect(cleanLogContext(node)).toEqual({ name: 'root', self: '[Circular]' });
  });

  it('passes plain values through', () => {
    expect(cleanLogContext('text')).toBe('text');
    expect(cleanLogContext(undefined)).toBeUndefined();
  });
});
