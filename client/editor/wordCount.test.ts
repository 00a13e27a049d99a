import { describe, expect, it } from 'vitest';
import { countWords, isEmptyDocument } from './wordCount';
import { htmlFromStoredContent } from './storedContent';

describe('countWords', () => {
  it.each([
    { name: 'the empty document', html: '<p></p>', expected: 0 },
    { name: 'nothing at all', html: '', expected: 0 },
    { name: 'white space and tags only', html: ' <p> \n </p><br> ', expected: 0 },
    {
      name: 'words joined by a non-breaking-space reference',
      html: '<p>one&nbsp;two three</p>',
      expected: 2,
    },
    { name: 'a tag inside a word splits it', html: '<p>wo<strong>rd</strong></p>', expected: 2 },
    { name: 'paragraphs without spaces between them', html: '<p>one</p><p>two</p>', expected: 2 },
    { name: 'a line break between words', html: '<p>one<br>two</p>', expected: 2 },
    { name: 'runs of white space', html: '<p>  one \t\n two   </p>', expected: 2 },
    { name: 'punctuation alone is a word', html: '<p>wait — what</p>', expected: 3 },
    { name: 'a raw "<" runs to the next ">"', html: '<p>a < b</p>', expected: 1 },
  ])('$name counts $expected', ({ html, expected }) => {
    expect(countWords(html)).toBe(expected);
  });
});

describe('isEmptyDocument', () => {
  it.each([
    { html: '', expected: true },
    { html: '  \n', expected: true },
    { html: '<p></p>', expected: true },
    { html: ' <p></p> ', expected: true },
    { html: '<p> </p>', expected: false },
    { html: '<hr>', expected: false },
  ])('"$html" is empty: $expected', ({ html, expected }) => {
    expect(isEmptyDocument(html)).toBe(expected);
  });
});

describe('htmlFromStoredContent', () => {
  it.each([
    {
      name: 'html as stored',
      content: { html: '<p>x</p>', text: 'ignored' },
      expected: '<p>x</p>',
    },
    {
      name: 'text in paragraphs at blank lines',
      content: { text: 'first\n\nsecond' },
      expected: '<p>first</p><p>second</p>',
    },
    {
      name: 'single line breaks kept',
      content: { text: 'a\nb\n \n\nc' },
      expected: '<p>a<br>b</p><p>c</p>',
    },
    { name: 'Windows line ends', content: { text: 'a\r\n\r\nb' }, expected: '<p>a</p><p>b</p>' },
    {
      name: 'markup in text escaped',
      content: { text: '<b>"Tom" & \'Jerry\'</b>' },
      expected: '<p>&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;</p>',
    },
    {
      name: 'blank text as the empty document',
      content: { text: ' \n\n \n' },
      expected: '<p></p>',
    },
    { name: 'an empty object as no text', content: {}, expected: '' },
    { name: 'null as no text', content: null, expected: '' },
  ])('$name', ({ content, expected }) => {
    expect(htmlFromStoredContent(content)).toBe(expected);
  });
});
