// Journeys through the manuscript import: a Word file made by pandoc read, reviewed and written
// as a new book whose text and word total the editor then shows; an import the server refuses
// part-way leaves no book; a file over the limit is refused before it is read.
import assert from 'node:assert/strict';
import { Buffer } from 'node:buffer';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { URL } from 'node:url';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitUntil } from './harness.mjs';

// Small enough that one long chapter's request is refused, as a server with a tighter request
// limit would, after the book and its chapters were written.
const requestLimit = 256 * 1024;
const app = useLumeric({
  serverEnv: async () => ({ LUMERIC_MAX_BODY_BYTES: String(requestLimit) }),
});

const scratch = mkdtempSync(join(tmpdir(), 'lumeric-import-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

/** A Word file converted by pandoc from this HTML, as an author's word processor saves one. */
function docxFrom(html) {
  const source = join(scratch, 'manuscript.html');
  const target = join(scratch, 'manuscript.docx');
  writeFileSync(source, `<!DOCTYPE html><html><body>${html}</body></html>`);
  execFileSync('pandoc', ['-f', 'html', '-t', 'docx', '-o', target, source]);
  return target;
}

async function author() {
  const account = await app.createAccount({ onboarded: true });
  return { account, client: app.clientAs(account) };
}

/** Signs in and opens the create dialog's import tab from the library. */
async function openImportTab(page, account) {
  await page.addInitScript(() =>
    globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
  );
  await signIn(page, account);
  await page.goto('/app/books');
  await page.getByRole('button', { name: 'Create Your First Book' }).click();
  const dialog = page.getByRole('dialog', { name: 'Create New Book' });
  await dialog.getByRole('tab', { name: /Import Manuscript/ }).click();
  return dialog;
}

async function booksOf(client, account) {
  return must(await client.from('books').select('id,title').eq('user_id', account.id));
}

describe('importing a manuscript', () => {
  it('reads a Word file, merges two chapters in the review and opens the book with the same total', async () => {
    const { account, client } = await author();
    const file = docxFrom(
      '<h1>Chapter 1</h1><p>It was a <em>dark</em> night in the <strong>old</strong> town.</p>' +
        '<p>* * *</p><p>Morning came &amp; went; a &lt;script&gt; stayed a word.</p>' +
        '<h1>Chapter 2</h1><p>The second chapter begins here.</p>' +
        '<h1>Chapter 3</h1><p>And the third one ends it all.</p>',
    );
    const page = await app.newPage();
    const tab = await openImportTab(page, account);
    await tab.getByTestId('manuscript-file').setInputFiles(file);

    const review = page.getByRole('dialog', { name: 'Import Manuscript' });
    await review.getByText('Detected Chapters (3)').waitFor();
    await review.getByRole('button', { name: 'Merge chapter 2 with the next' }).click();
    await review.getByText('Detected Chapters (2)').waitFor();
    await review.getByLabel('Book Title *').fill('The Night Town');
    await review.getByRole('button', { name: 'Create & Open Book' }).click();

    await page.waitForURL(/\/app\/book\/[0-9a-f-]{36}$/);
    const notice = page.getByRole('status').filter({ hasText: 'Manuscript imported!' });
    const text = await notice.textContent();
    const total = Number(/\((\d+) words\)/.exec(text)?.[1]);
    assert.match(text, /"The Night Town" created with 2 chapters \(\d+ words\)\./);

    const bookId = new URL(page.url()).pathname.split('/').at(-1);
    const chapters = must(
      await client
        .from('chapters')
        .select('id,title,order_index')
        .eq('book_id', bookId)
        .order('order_index'),
    );
    assert.deepEqual(
      chapters.map((chapter) => [chapter.title, chapter.order_index]),
      [
        ['Chapter 1', 1],
        ['Chapter 2', 1 + 1],
      ],
    );
    const sections = must(
      await client
        .from('sections')
        .select('id,title,word_count,content,chapter_id,order_index')
        .in(
          'chapter_id',
          chapters.map((chapter) => chapter.id),
        )
        .order('order_index'),
    );
    const byChapter = chapters.map((chapter) =>
      sections
        .filter((section) => section.chapter_id === chapter.id)
        .map((section) => section.title),
    );
    assert.deepEqual(byChapter, [
      ['Scene 1', 'Scene 2'],
      ['Scene 1', 'Scene 2'],
    ]);
    const html = sections.map((section) => section.content.html).join('\n');
    assert.match(html, /<em>dark<\/em>/);
    assert.match(html, /<strong>old<\/strong>/);
    assert.match(html, /&amp; went; a &lt;script&gt; stayed/);
    assert.equal(
      sections.reduce((sum, section) => sum + section.word_count, 0),
      total,
    );

    // The editor counts every section it opens itself; the book's total stays the import's.
    const banner = page.getByRole('banner').first();
    await banner.getByText(`${total} words`, { exact: true }).waitFor();
    const tree = page.getByRole('complementary', { name: 'Structure' });
    const editorText = page.locator('[contenteditable="true"]');
    // The editor opens the first section and unfolds its chapter; the others are unfolded here.
    await editorText.getByText('It was a').waitFor();
    for (const chapter of chapters) {
      const expand = tree.getByRole('button', { name: `Expand ${chapter.title}` });
      if ((await expand.count()) > 0) await expand.click();
    }
    const openSection = (section) =>
      tree
        .getByTestId(`section:${section.id}`)
        .getByRole('button', { name: section.title, exact: true })
        .click();
    for (const section of sections) {
      await openSection(section);
      const opening = section.content.html
        .replace(/<[^>]*>/g, ' ')
        .trim()
        .split(/\s+/)
        .slice(0, 2);
      await editorText.getByText(opening.join(' ')).first().waitFor();
      await banner.getByText(`${total} words`, { exact: true }).waitFor();
    }
    // Sections of both chapters share order numbers, so the last one opened above may be either.
    await openSection(sections.find((section) => section.content.html.includes('Morning came')));
    await page.getByText('Morning came & went; a <script> stayed a word.').waitFor();
  });

  it('removes the book it began when the server refuses a write part-way, on every try', async () => {
    const { account, client } = await author();
    const longChapter = 'word '.repeat(requestLimit / 4);
    const file = join(scratch, 'too-long.txt');
    writeFileSync(file, `Chapter 1\n\nA short start.\n\nChapter 2\n\n${longChapter}`);
    const page = await app.newPage();
    const tab = await openImportTab(page, account);
    await tab.getByTestId('manuscript-file').setInputFiles(file);

    const review = page.getByRole('dialog', { name: 'Import Manuscript' });
    await review.getByText('Detected Chapters (2)').waitFor();
    for (let attempt = 1; attempt <= 2; attempt += 1) {
      await review.getByRole('button', { name: 'Create & Open Book' }).click();
      // The notice sits outside the open dialog, which hides the rest of the page from the
      // accessibility tree; it is found by its text.
      await page.getByText('Import failed').last().waitFor();
      await review.getByRole('button', { name: 'Create & Open Book' }).waitFor();
      assert.deepEqual(await booksOf(client, account), [], `after try ${attempt}`);
      // One notice at a time: the next try's is its own.
      await page.getByText('Import failed').waitFor({ state: 'hidden' });
    }
    // Nor anything of it: the book's chapters and sections went with it.
    const orphans = app.server.sql(
      'SELECT COUNT(*) FROM sections WHERE chapter_id NOT IN (SELECT id FROM chapters WHERE book_id IN (SELECT id FROM books))',
    );
    assert.equal(orphans.trim(), '0');
  });

  it('refuses a 30 MB file before reading it, saying why', async () => {
    const { account, client } = await author();
    const page = await app.newPage();
    const tab = await openImportTab(page, account);
    await tab.getByTestId('manuscript-file').setInputFiles({
      name: 'huge.docx',
      mimeType: 'application/octet-stream',
      buffer: Buffer.alloc(30 * 1024 * 1024),
    });
    await tab
      .getByRole('alert')
      .filter({ hasText: 'This file is 30.0 MB. Manuscripts up to 25 MB can be imported.' })
      .waitFor();
    assert.equal(await tab.getByText('Analyzing manuscript...').count(), 0);
    await waitUntil(
      async () => ((await booksOf(client, account)).length === 0 ? true : undefined),
      'no book',
    );
  });
});
