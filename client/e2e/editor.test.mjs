// Journeys through the section editor: text typed reaches the backend service, also when the
// connection drops while writing.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { useLumeric, waitUntil } from './harness.mjs';

const app = useLumeric();

function must({ data, error }) {
  if (error) throw new Error(`unexpected error: ${JSON.stringify(error)}`);
  return data;
}

/** An onboarded author with one book, one chapter and one section of text. */
async function authorWithSection() {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.server.client({
    ...account,
    token: app.server.mintToken({ sub: account.id, email: account.email }),
  });
  const book = must(await owner.from('books').insert({ title: 'The Long Road' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  const section = must(
    await owner
      .from('sections')
      .insert({ chapter_id: chapter.id, title: 'Opening', content: { html: '<p>It began.</p>' } })
      .select()
      .single(),
  );
  const storedHtml = async () =>
    must(await owner.from('sections').select('content').eq('id', section.id).single()).content.html;
  return { account, owner, book, section, storedHtml };
}

async function openBook(page, account, book) {
  // The first-book tour would cover the text these journeys type into.
  await page.addInitScript(() =>
    globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
  );
  await signIn(page, account);
  await page.goto(`/app/book/${book.id}`);
  const text = page.getByLabel('Section text');
  await text.getByText('It began.').waitFor();
  await text.click();
  await page.keyboard.press('End');
  return text;
}

describe('the section editor', () => {
  it('saves typed text after a pause and shows it again after a reload', async () => {
    const { account, book, storedHtml } = await authorWithSection();
    const page = await app.newPage();
    const text = await openBook(page, account, book);

    await page.keyboard.type(' Then the rain came.');
    await page.getByRole('status').filter({ hasText: 'Saved' }).waitFor();
    assert.equal(await storedHtml(), '<p>It began. Then the rain came.</p>');

    await page.reload();
    await text.getByText('It began. Then the rain came.').waitFor();
  });

  it('keeps text typed offline on the machine and sends it when the connection returns', async () => {
    const { account, book, storedHtml } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);

    await page.context().setOffline(true);
    await page.keyboard.type(' Written on the train.');
    await page.getByText('Saved locally (Offline)').waitFor();
    assert.equal(await storedHtml(), '<p>It began.</p>');

    await page.context().setOffline(false);
    await waitUntil(
      async () => ((await storedHtml()).includes('on the train') ? true : undefined),
      'the offline text on the server',
    );
    assert.equal(await storedHtml(), '<p>It began. Written on the train.</p>');
  });

  it('does not call text saved into a section deleted elsewhere, and keeps it on the machine', async () => {
    const { account, owner, book, section } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);

    must(await owner.from('sections').delete().eq('id', section.id).select('id'));
    await page.keyboard.type(' Still here.');
    await page.getByRole('status').filter({ hasText: 'This section no longer exists' }).waitFor();
    const draft = await page.evaluate(
      (id) => globalThis.localStorage.getItem(`draft_section_${id}`),
      section.id,
    );
    assert.equal(JSON.parse(draft).content, '<p>It began. Still here.</p>');
  });

  it('keeps text another writer saved meanwhile as a version before this text replaces it', async () => {
    const { account, owner, book, section, storedHtml } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);

    must(
      await owner
        .from('sections')
        .update({ content: { html: '<p>Their version.</p>' } })
        .eq('id', section.id)
        .select('id'),
    );
    await page.keyboard.type(' Mine.');
    await page.getByRole('status').filter({ hasText: 'Saved' }).waitFor();
    assert.equal(await storedHtml(), '<p>It began. Mine.</p>');
    const versions = must(
      await owner.from('section_versions').select('content').eq('section_id', section.id),
    );
    assert.deepEqual(
      versions.map((version) => version.content.html),
      ['<p>Their version.</p>'],
    );
  });

  it('tours a first book once: closing the tour keeps it from coming back', async () => {
    const { account, book } = await authorWithSection();
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}`);
    await page.getByText('Your Book Structure').waitFor();
    await page.getByRole('button', { name: /Next/ }).click();
    await page.getByText('The Writing Space').waitFor();
    await page.getByRole('button', { name: 'Close' }).click();
    await waitUntil(
      () =>
        page.evaluate(
          () => globalThis.localStorage.getItem('lumeric_tour_completed_editor') ?? undefined,
        ),
      'the tour marked as done',
    );
  });
});
