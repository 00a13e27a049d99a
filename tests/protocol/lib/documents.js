// The text of an exported file: the Word body's XML text, or the PDF's text.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function documentText(bytes, format) {
  const dir = mkdtempSync(join(tmpdir(), 'export-'));
  try {
    const file = join(dir, `export.${format}`);
    writeFileSync(file, bytes);
    return format === 'docx'
      ? execFileSync('unzip', ['-p', file, 'word/document.xml'], { encoding: 'utf8' }).replace(/<[^>]+>/g, '')
      : execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
