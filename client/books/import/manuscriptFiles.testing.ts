// Small manuscripts for the import's tests: files as a browser hands them over, Word documents
// built from paragraphs, and the conversion run on the page instead of in a worker.

import JSZip from 'jszip';
import type { Converter } from './conversionWorker';
import { convertManuscript } from './convertManuscript';

export const convertHere: Converter = async (format, file) =>
  convertManuscript(format, await file.arrayBuffer());

export function makeFile(name: string, content: BlobPart): File {
  return new File([content], name);
}

const xmlText = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

export interface DocxParagraph {
  text: string;
  style?: 'Heading1' | 'Heading2';
  italic?: boolean;
  bold?: boolean;
}

/** A Word document of these paragraphs, as its three required parts. */
export async function makeDocx(paragraphs: readonly DocxParagraph[]): Promise<ArrayBuffer> {
  const body = paragraphs
    .map((paragraph) => {
      const style = paragraph.style ? `<w:pPr><w:pStyle w:val="${paragraph.style}"/></w:pPr>` : '';
      const marks = `${paragraph.bold ? '<w:b/>' : ''}${paragraph.italic ? '<w:i/>' : ''}`;
      const run = `<w:r>${marks ? `<w:rPr>${marks}</w:rPr>` : ''}<w:t xml:space="preserve">${xmlText(paragraph.text)}</w:t></w:r>`;
      return `<w:p>${style}${run}</w:p>`;
    })
    .join('');
  const zip = new JSZip();
  zip.file(
    '[Content_Types].xml',
    '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
  );
  zip.file(
    '_rels/.rels',
    '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      '<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
  );
  zip.file(
    'word/document.xml',
    '<?xml version="1.0"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">' +
      `<w:body>${body}</w:body></w:document>`,
  );
  return zip.generateAsync({ type: 'arraybuffer' });
}

/** An EPUB whose reading order is these XHTML bodies, with their document titles. */
export async function makeEpub(
  documents: readonly { title: string; body: string; properties?: string; linear?: 'no' }[],
): Promise<ArrayBuffer> {
  const zip = new JSZip();
  zip.file('mimetype', 'application/epub+zip');
  zip.file(
    'META-INF/container.xml',
    '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">' +
      '<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>',
  );
  const items = documents
    .map(
      (document, index) =>
        `<item id="d${index}" href="text/d${index}.xhtml" media-type="application/xhtml+xml"${document.properties ? ` properties="${document.properties}"` : ''}/>`,
    )
    .join('');
  const spine = documents
    .map(
      (document, index) =>
        `<itemref idref="d${index}"${document.linear ? ` linear="${document.linear}"` : ''}/>`,
    )
    .join('');
  zip.file(
    'OEBPS/content.opf',
    '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">' +
      `<manifest>${items}</manifest><spine>${spine}</spine></package>`,
  );
  documents.forEach((document, index) =>
    zip.file(
      `OEBPS/text/d${index}.xhtml`,
      `<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>${document.title}</title></head><body>${document.body}</body></html>`,
    ),
  );
  return zip.generateAsync({ type: 'arraybuffer' });
}
