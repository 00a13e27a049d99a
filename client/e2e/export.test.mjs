// Journeys through the manuscript export: the owner saves the book as a Word document and as a
// PDF from the editor header, and a reader of the book cannot get either by asking directly.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric } from './harness.mjs';

const app = useLumeric();
let downloads;

before(async () => {
  downloads = await mkdtemp(join(tmpdir(), 'lumeric-export-'));
});
after(() => rm(downloads, { recursive: true, force: true }));

/** An onboarded author with a book of one chapter holding one section of text. */
async function authorWithBook() {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(await owner.from('books').insert({ title: 'The Long Road' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  must(
    await owner
      .from('sections')
      .insert({ chapter_id: chapter.id, title: 'Opening', content: { html: '<p>It began.</p>' } })
      .select()
      .single(),
  );
  return { account, book };
}

/**
 * Opens the dialog, which always starts on DOCX, runs the export in `formatLabel` and returns the
 * saved download's name and bytes.
 */
async function exportAs(page, formatLabel) {
  await page.getByRole('button', { name: 'Export', exact: true }).click();
  const dialog = page.getByRole('dialog', { name: 'Export Manuscript' });
  await dialog.getByText('Choose export format for your manuscript.').waitFor();
  assert.ok(await dialog.getByRole('radio', { name: 'DOCX (Microsoft Word)' }).isChecked());
  await dialog.getByRole('radio', { name: formatLabel }).check();
  const download = page.waitForEvent('download');
  await dialog.getByRole('button', { name: 'Export Manuscript' }).click();
  const saved = await download;
  const path = join(downloads, randomUUID());
  await saved.saveAs(path);
  await dialog.waitFor({ state: 'detached' });
  return { name: saved.suggestedFilename(), bytes: await readFile(path) };
}

describe('manuscript export', () => {
  it('saves the owner’s book as DOCX and as PDF', async () => {
    const { account, book } = await authorWithBook();
    const page = await app.newPage();
    await page.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}`);

    const pdf = await exportAs(page, 'PDF (Portable Document Format)');
    assert.equal(pdf.name, 'The Long Road.pdf');
    assert.equal(pdf.bytes.subarray(0, 5).toString('latin1'), '%PDF-');
    await page.getByText('Manuscript exported as PDF').waitFor();

    const docx = await exportAs(page, 'DOCX (Microsoft Word)');
    assert.equal(docx.name, 'The Long Road.docx');
    assert.equal(docx.bytes.subarray(0, 2).toString('latin1'), 'PK');
    await page.getByText('Manuscript exported as DOCX').waitFor();
  });

  it('refuses a viewer’s direct request with an error', async () => {
    const { book } = await authorWithBook();
    const viewer = await app.createAccount({ onboarded: true });
    app.addCollaborator(book.id, viewer.id, 'viewer');
    const token = app.server.sessionToken({ sub: viewer.id, email: viewer.email });

    for (const format of ['docx', 'pdf']) {
      const response = await globalThis.fetch(`${app.server.url}/functions/v1/export-manuscript`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify({ bookId: book.id, format }),
      });
      assert.ok(response.status >= 400, `${format}: ${response.status}`);
      const body = await response.json();
      assert.equal(typeof body.error, 'string', format);
      assert.equal(body.content, undefined, format);
    }
  });
});
