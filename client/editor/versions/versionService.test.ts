import { describe, expect, it, vi } from 'vitest';
import { logger } from '../../core';
import { versionHtml } from './versionService';

describe('the text a version holds', () => {
  it.each([
    { case: 'a string, as older rows hold it', content: '<p>Old.</p>', html: '<p>Old.</p>' },
    { case: 'an object with html', content: { html: '<p>New.</p>' }, html: '<p>New.</p>' },
    {
      case: 'an object with plain text, as paragraphs',
      content: { text: 'One <b>\n\nTwo' },
      html: '<p>One &lt;b&gt;</p><p>Two</p>',
    },
    { case: 'nothing a version can hold', content: { words: 3 }, html: null },
    { case: 'no content at all', content: null, html: null },
  ])('$case', ({ content, html }) => {
    const warn = vi.spyOn(logger, 'warn').mockImplementation(() => undefined);
    expect(versionHtml(content)).toBe(html);
    expect(warn).toHaveBeenCalledTimes(html === null ? 1 : 0);
    warn.mockRestore();
  });
});
