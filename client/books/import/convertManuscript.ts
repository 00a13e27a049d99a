// Outside files to HTML. Runs in the conversion worker, so it may use no page APIs: no DOM, no
// window. The HTML it gives is not yet safe or in the editor's shape; cleanManuscript makes it so.

import JSZip from 'jszip';
import { convertToHtml as convertDocx, images as docxImages } from 'mammoth';
import MarkdownIt from 'markdown-it';
import { DOMParser } from '@xmldom/xmldom';
import { htmlFromPlainText } from '../../editor/storedContent';
import { isSceneBreak } from './manuscriptPatterns';

export type ManuscriptFormat = 'docx' | 'markdown' | 'text' | 'epub';

// Raw HTML in Markdown would bypass the escaping; links and typography stay as typed.
const markdown = new MarkdownIt({ html: false, linkify: false, typographer: false });

/**
 * A scene-break line right under text would read as an underlined heading ("Text\n---"), and
 * "###" as an empty heading; standing alone as "***" each is the break the author meant.
 */
export function markdownToHtml(source: string): string {
  const lines = source.split(/\r?\n/).map((line) => (isSceneBreak(line) ? '\n***\n' : line));
  return markdown.render(lines.join('\n'));
}

async function docxToHtml(bytes: ArrayBuffer): Promise<string> {
  // Pictures are not read at all: the editor keeps none, and decoding them costs the most.
  const result = await convertDocx(
    { arrayBuffer: bytes },
    { convertImage: docxImages.imgElement(() => Promise.resolve({ src: '' })) },
  );
  return result.value;
}

const xmlParser = () =>
  new DOMParser({
    // A malformed part is reported by the step that needs what it lacks.
    errorHandler: () => undefined,
  });

function xmlDocument(text: string) {
  return xmlParser().parseFromString(text, 'text/xml');
}

function firstByLocalName(
  root: { getElementsByTagNameNS(ns: string, name: string): ArrayLike<unknown> },
  name: string,
) {
  return root.getElementsByTagNameNS('*', name)[0] as XmlElement | undefined;
}

interface XmlElement {
  getAttribute(name: string): string | null;
  textContent: string | null;
}

function resolvePath(base: string, href: string): string {
  const parts = base.split('/').slice(0, -1);
  for (const piece of decodeURIComponent(href.split('#')[0] ?? '').split('/')) {
    if (piece === '..') parts.pop();
    else if (piece !== '.' && piece !== '') parts.push(piece);
  }
  return parts.join('/');
}

const bodyContent = /<body[^>]*>([\s\S]*)<\/body>/i;
const anyHeading = /<h[1-6][\s>]/i;
const documentTitle = /<title[^>]*>([\s\S]*?)<\/title>/i;

/**
 * The reading order (spine) of an EPUB, one document after another. Each document is a chapter
 * of the book; one without a heading of its own is given its title as one, so that the
 * detection starts a chapter there too.
 */
async function epubToHtml(bytes: ArrayBuffer): Promise<string> {
  const zip = await JSZip.loadAsync(bytes);
  const container = await zip.file('META-INF/container.xml')?.async('string');
  if (container === undefined) throw new Error('This EPUB has no container file.');
  const rootPath = firstByLocalName(xmlDocument(container), 'rootfile')?.getAttribute('full-path');
  const packageText = rootPath ? await zip.file(rootPath)?.async('string') : undefined;
  if (rootPath === undefined || rootPath === null || packageText === undefined) {
    throw new Error('This EPUB names no package document.');
  }
  const packageDocument = xmlDocument(packageText);
  const manifest = new Map<string, string>();
  for (const item of Array.from(
    packageDocument.getElementsByTagNameNS('*', 'item') as ArrayLike<XmlElement>,
  )) {
    const id = item.getAttribute('id');
    const href = item.getAttribute('href');
    // The table of contents lists the chapters; it is not one.
    const isContents = (item.getAttribute('properties') ?? '').split(' ').includes('nav');
    if (id && href && !isContents) manifest.set(id, resolvePath(rootPath, href));
  }
  const documents: string[] = [];
  for (const reference of Array.from(
    packageDocument.getElementsByTagNameNS('*', 'itemref') as ArrayLike<XmlElement>,
  )) {
    // Documents outside the reading order (notes, pop-ups) are not chapters either.
    if (reference.getAttribute('linear') === 'no') continue;
    const path = manifest.get(reference.getAttribute('idref') ?? '');
    const text = path === undefined ? undefined : await zip.file(path)?.async('string');
    if (text === undefined) continue;
    const body = bodyContent.exec(text)?.[1] ?? '';
    const title = documentTitle.exec(text)?.[1]?.trim() ?? '';
    documents.push(anyHeading.test(body) || title === '' ? body : `<h1>${title}</h1>\n${body}`);
  }
  return documents.join('\n');
}

export async function convertManuscript(
  format: ManuscriptFormat,
  bytes: ArrayBuffer,
): Promise<string> {
  switch (format) {
    case 'docx':
      return docxToHtml(bytes);
    case 'epub':
      return epubToHtml(bytes);
    case 'markdown':
      return markdownToHtml(new TextDecoder().decode(bytes));
    case 'text':
      return htmlFromPlainText(new TextDecoder().decode(bytes));
  }
}
