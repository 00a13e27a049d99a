// Reading a chosen file into a parsed manuscript: its format and size are checked before a byte
// is read, the conversion runs in the worker, and the cleaning and the detection on the page
// (they need its HTML parser, which workers lack).

import { cleanManuscript } from './cleanManuscript';
import { convertInWorker, type Converter } from './conversionWorker';
import type { ManuscriptFormat } from './convertManuscript';
import { detectChapters } from './detectChapters';
import { manuscriptWords, type ParsedManuscript, type SplitMode } from './parsedManuscript';

export const largestManuscriptBytes = 25 * 1024 * 1024;

const formats: Record<string, ManuscriptFormat> = {
  docx: 'docx',
  epub: 'epub',
  md: 'markdown',
  markdown: 'markdown',
  txt: 'text',
};

export const acceptedFileTypes = Object.keys(formats)
  .map((extension) => `.${extension}`)
  .join(',');

function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
}

function megabytes(bytes: number): string {
  return (bytes / (1024 * 1024)).toFixed(1);
}

/** The file name without its extension, underscores and hyphens read as spaces. */
export function titleFromFileName(fileName: string): string {
  const extension = extensionOf(fileName);
  const base = extension in formats ? fileName.slice(0, -(extension.length + 1)) : fileName;
  return base.replace(/[_-]+/g, ' ').replace(/\s+/g, ' ').trim();
}

const titleLine = /(?:book\s*)?title:([^\n]*)/i;
const authorLine = /(?:author|by):([^\n]*)/i;

function lineValue(text: string, line: RegExp, longest: number): string | null {
  const value = line.exec(text)?.[1]?.trim() ?? '';
  return value.length >= 1 && value.length <= longest ? value : null;
}

/** The checks made before anything is read; the message says what to do instead. */
export function refusal(file: { name: string; size: number }): string | null {
  const extension = extensionOf(file.name);
  if (!(extension in formats)) {
    return `Unsupported file format ".${extension}". Please upload a .docx, .epub, .md, or .txt file.`;
  }
  if (file.size > largestManuscriptBytes) {
    return `This file is ${megabytes(file.size)} MB. Manuscripts up to 25 MB can be imported.`;
  }
  return null;
}

export async function parseManuscript(
  file: File,
  mode: SplitMode,
  convert: Converter = convertInWorker,
): Promise<ParsedManuscript> {
  const refused = refusal(file);
  if (refused !== null) throw new Error(refused);
  const format = formats[extensionOf(file.name)] ?? 'text';
  const cleaned = cleanManuscript(await convert(format, file));
  // Cleaning and detection each take a while on a whole novel; between them the page draws.
  await new Promise((resume) => setTimeout(resume, 0));
  const chapters = detectChapters(cleaned.blocks, mode);
  return {
    suggestedTitle: lineValue(cleaned.leadingText, titleLine, 99) ?? titleFromFileName(file.name),
    suggestedAuthor: lineValue(cleaned.leadingText, authorLine, 79) ?? '',
    chapters,
    totalWordCount: manuscriptWords(chapters),
    fileName: file.name,
    fileSize: file.size,
    droppedImages: cleaned.droppedImages,
  };
}
