import { describe, expect, it } from 'vitest';
import { cleanManuscript } from './cleanManuscript';
import { convertHere, makeDocx, makeEpub, makeFile } from './manuscriptFiles.testing';
import type { ParsedManuscript } from './parsedManuscript';
import { largestManuscriptBytes, parseManuscript } from './parseManuscript';

function parse(file: File): Promise<ParsedManuscript> {
  return parseManuscript(file, 'auto', convertHere);
}

function allHtml(manuscript: ParsedManuscript): string {
  return manuscript.chapters
    .flatMap((chapter) => chapter.sections.map((section) => section.htmlContent))
    .join('\n');
}

describe('text that looks like markup', () => {
  it.each([
    ['plain text', 'notes.txt'],
    ['Markdown', 'notes.md'],
  ])('arrives escaped from %s', async (_format, name) => {
    const manuscript = await parse(
      makeFile(name, 'If a < b & c > d, <b>then</b> <script>alert(1)</script> stop.'),
    );
    const html = allHtml(manuscript);
    expect(html).toContain('If a &lt; b &amp; c &gt; d, &lt;b&gt;then&lt;/b&gt;');
    expect(html).toContain('&lt;script&gt;alert(1)&lt;/script&gt;');
    expect(html).not.toMatch(/<(b|script)>/);
  });

  it('arrives as text from a Word paragraph, with its headings, bold and italics kept', async () => {
    const docx = await makeDocx([
      { text: 'Chapter 1', style: 'Heading1' },
      { text: '<script>alert("x")</script> & friends' },
      { text: 'A bold claim', bold: true },
      { text: 'An aside', italic: true },
      { text: 'Chapter 2', style: 'Heading1' },
      { text: 'The end.' },
    ]);
    const manuscript = await parse(makeFile('book.docx', docx));
    expect(manuscript.chapters.map((chapter) => chapter.title)).toEqual(['Chapter 1', 'Chapter 2']);
    expect(manuscript.chapters[0]?.sections[0]?.htmlContent).toBe(
      '<p>&lt;script&gt;alert("x")&lt;/script&gt; &amp; friends</p>\n' +
        '<p><strong>A bold claim</strong></p>\n<p><em>An aside</em></p>',
    );
  });
});

describe('cleaning converted HTML down to what the editor holds', () => {
  it('drops pictures, attributes and unknown elements but keeps every word', () => {
    const cleaned = cleanManuscript(
      '<div class="x"><p style="color:red" onclick="go()">One <a href="javascript:x()">two</a></p>' +
        '<img src="a.png" onerror="steal()"><table><tr><td><p>three</p></td></tr></table>' +
        '<h5>Four</h5>loose five<script>six()</script><figure><img src="b.png"></figure></div>',
    );
    expect(cleaned.blocks.map((block) => block.outerHTML)).toEqual([
      '<p>One two</p>',
      '<p>three</p>',
      '<h3>Four</h3>',
      '<p>loose five</p>',
    ]);
    expect(cleaned.droppedImages).toBe(2);
  });
});

describe('EPUB', () => {
  it('reads the spine in order, each document a chapter, without the contents or notes', async () => {
    const epub = await makeEpub([
      { title: 'Cover', body: '<div><img src="cover.jpg"/></div>' },
      {
        title: 'Contents',
        body: '<nav><h1>Contents</h1><ol><li>Chapter 1</li></ol></nav>',
        properties: 'nav',
      },
      { title: 'Notes', body: '<h1>Notes</h1><p>A note read from a link.</p>', linear: 'no' },
      { title: 'Ignored', body: '<h1>Chapter 1</h1><p>It began.</p><hr/><p>It went on.</p>' },
      { title: 'The Second Part', body: '<p>No heading here, yet a chapter.</p>' },
    ]);
    const manuscript = await parse(makeFile('book.epub', epub));
    expect(manuscript.chapters.map((chapter) => [chapter.title, chapter.sections.length])).toEqual([
      ['Chapter 1', 2],
      ['The Second Part', 1],
    ]);
    expect(manuscript.droppedImages).toBe(1);
  });
});

describe('files the import does not take', () => {
  const notRead = () => Promise.reject(new Error('the file was read'));

  it.each([
    [
      'a file over the limit',
      makeFile('big.docx', new Uint8Array(largestManuscriptBytes + 1)),
      /^This file is 25\.0 MB\. Manuscripts up to 25 MB can be imported\.$/,
    ],
    ['an unknown format', makeFile('book.odt', 'x'), /^Unsupported file format "\.odt"/],
  ])('refuses %s before reading it', async (_name, file, message) => {
    await expect(parseManuscript(file, 'auto', notRead)).rejects.toThrow(message);
  });
});
