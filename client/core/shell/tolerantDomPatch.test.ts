import { describe, expect, it } from 'vitest';
import { makeDomTolerantOfMovedNodes } from './tolerantDomPatch';

makeDomTolerantOfMovedNodes();

function makeMovedNode() {
  const original = document.createElement('div');
  const translated = document.createElement('font');
  const text = document.createTextNode('Chapter');
  translated.appendChild(text);
  return { original, translated, text };
}

describe('makeDomTolerantOfMovedNodes', () => {
  it('removes a child that something else moved from its actual parent', () => {
    const { original, translated, text } = makeMovedNode();
    expect(() => original.removeChild(text)).not.toThrow();
    expect(translated.childNodes).toHaveLength(0);
  });

  it('inserts before a moved reference node in that node’s parent', () => {
    const { original, translated, text } = makeMovedNode();
    const inserted = document.createElement('span');
    original.insertBefore(inserted, text);
    expect(translated.firstChild).toBe(inserted);
  });

  it('leaves ordinary removals and insertions unchanged', () => {
    const parent = document.createElement('div');
    const first = parent.appendChild(document.createElement('p'));
    const second = parent.insertBefore(document.createElement('p'), first);
    parent.removeChild(first);
    expect([...parent.childNodes]).toEqual([second]);
  });
});
