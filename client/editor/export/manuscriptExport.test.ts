import { describe, expect, it } from 'vitest';
import {
  FakeBackend,
  fakeSessionKey,
  json,
  makeUser,
  startFakeBackend,
  storeSession,
} from '../../core/testing';
import { base64Bytes, base64File, bookFileName, exportFailureText } from './exportedFile';
import { fetchManuscript } from './exportService';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');
const exportPath = '/functions/v1/export-manuscript';
const pdfBytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0x2d, 0x00, 0xff, 0x80]);
const pdfBase64 = btoa(String.fromCharCode(...pdfBytes));

async function bytesOf(blob: Blob): Promise<number[]> {
  return [...new Uint8Array(await blob.arrayBuffer())];
}

describe('exported files', () => {
  it('decodes Base64 to the exact bytes, high bytes included', () => {
    expect([...base64Bytes(pdfBase64)]).toEqual([...pdfBytes]);
  });

  it.each([
    {
      name: 'the server name',
      answer: { content: pdfBase64, filename: 'Road.pdf' },
      file: 'Road.pdf',
    },
    { name: 'no name', answer: { content: pdfBase64 }, file: 'manuscript.pdf' },
    { name: 'an empty name', answer: { content: pdfBase64, filename: '' }, file: 'manuscript.pdf' },
  ])('names a PDF with $name', async ({ answer, file }) => {
    const saved = base64File(answer, 'pdf', 'manuscript');
    expect(saved.name).toBe(file);
    expect(saved.content.type).toBe('application/pdf');
    expect(await bytesOf(saved.content)).toEqual([...pdfBytes]);
  });

  it.each([
    { title: 'The Glass Orchard', file: 'The Glass Orchard.docx' },
    { title: 'Ängste: 1/2?', file: 'Ängste 12.docx' },
    { title: ' ..Hidden', file: 'Hidden.docx' },
    { title: '???', file: 'manuscript.docx' },
  ])('names a Word document after "$title"', ({ title, file }) => {
    expect(bookFileName(title, 'docx')).toBe(file);
  });

  it('refuses a PDF answer without content', () => {
    expect(() => base64File({ filename: 'x.pdf' }, 'pdf', 'manuscript')).toThrow('Export failed');
  });

  it.each([
    { name: 'an error with text', error: new Error('Book not found'), text: 'Book not found' },
    { name: 'an error without text', error: new Error(''), text: 'Failed to export manuscript' },
    { name: 'something without words', error: 42, text: 'Failed to export manuscript' },
  ])('gives the notice text for $name', ({ error, text }) => {
    expect(exportFailureText(error)).toBe(text);
  });
});

describe('fetchManuscript', () => {
  function signedInBackend(answer: () => Response): FakeBackend {
    storeSession(ada);
    const backend = new FakeBackend().on('POST', exportPath, answer);
    startFakeBackend(backend);
    return backend;
  }

  it("asks with the bearer token and saves a Word document under the book's name", async () => {
    const docx = new Uint8Array([0x50, 0x4b, 0x03, 0x04]);
    const backend = signedInBackend(
      () =>
        new Response(docx, {
          headers: { 'Content-Disposition': 'attachment; filename="Road.docx"' },
        }),
    );

    const file = await fetchManuscript('book-1', 'The Long Road', 'docx');

    expect(file.name).toBe('The Long Road.docx');
    expect(await bytesOf(file.content)).toEqual([...docx]);
    const [request] = backend.requestsTo('POST', exportPath);
    expect(request?.body).toEqual({ bookId: 'book-1', format: 'docx' });
    const stored = JSON.parse(localStorage.getItem(fakeSessionKey) ?? '{}') as {
      access_token: string;
    };
    expect(request?.headers.get('authorization')).toBe(`Bearer ${stored.access_token}`);
    expect(request?.headers.get('content-type')).toBe('application/json');
  });

  it('decodes a PDF answer', async () => {
    signedInBackend(() => json({ content: pdfBase64, filename: 'Road.pdf' }));
    const file = await fetchManuscript('book-1', 'The Long Road', 'pdf');
    expect(file.name).toBe('Road.pdf');
    expect(await bytesOf(file.content)).toEqual([...pdfBytes]);
  });

  it.each([
    {
      name: 'the answer’s error',
      answer: () => json({ error: 'Forbidden' }, 403),
      text: 'Forbidden',
    },
    { name: 'a fallback without error', answer: () => json({}, 500), text: 'Export failed' },
    {
      name: 'a fallback for a body that is not JSON',
      answer: () => new Response('bad gateway', { status: 502 }),
      text: 'Export failed',
    },
  ])('fails with $name', async ({ answer, text }) => {
    signedInBackend(answer);
    await expect(fetchManuscript('book-1', 'The Long Road', 'pdf')).rejects.toThrow(text);
  });

  it('fails at once without a signed-in user', async () => {
    const backend = new FakeBackend();
    startFakeBackend(backend);
    await expect(fetchManuscript('book-1', 'The Long Road', 'docx')).rejects.toThrow(
      'Not authenticated',
    );
    expect(backend.requestsTo('POST', exportPath)).toEqual([]);
  });
});
