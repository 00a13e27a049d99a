import { describe, expect, it } from 'vitest';
import { answerHtml } from './markdownAnswer';

describe('answerHtml', () => {
  it.each([
    [
      'raw HTML stays text',
      '<img src=x onerror=alert(1)> <b>bold</b>',
      ['&lt;img', '&lt;b&gt;'],
      ['<img', '<b>'],
    ],
    [
      'script links are not links',
      '[click](javascript:alert(1)) [data](data:text/html,x)',
      ['[click]'],
      ['href'],
    ],
    ['relative links are not links', '[home](/app)', ['[home](/app)'], ['href']],
    [
      'web and mail links open outside',
      '[site](https://example.com) and mail@example.com',
      [
        'href="https://example.com"',
        'target="_blank"',
        'rel="noopener noreferrer"',
        'href="mailto:mail@example.com"',
      ],
      [],
    ],
    [
      'bare addresses become links',
      'see https://example.com/a',
      ['<a href="https://example.com/a"'],
      [],
    ],
    [
      'tables have a header row',
      '| A | B |\n|---|---|\n| 1 | 2 |',
      ['<thead>', '<th>A</th>', '<td>1</td>'],
      [],
    ],
    ['strikethrough', '~~gone~~', ['<s>gone</s>'], []],
    [
      'task lists show boxes that cannot be ticked',
      '- [ ] draft\n- [x] outline',
      ['<input type="checkbox" disabled=""> draft', 'checked=""> outline'],
      ['[ ]', '[x]'],
    ],
  ])('%s', (_name, markdown, present, absent) => {
    const html = answerHtml(markdown);
    for (const part of present) expect(html).toContain(part);
    for (const part of absent) expect(html).not.toContain(part);
  });
});
