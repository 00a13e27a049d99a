// Journeys through a lost connection: the browser offline, or the server stopped in the middle
// of a session. What was on screen stays, every failure is said in plain words, and what can be
// tried again is, by the author or by itself.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitUntil } from './harness.mjs';

const app = useLumeric();

/** An onboarded author with one book, one chapter and its sections of text, in order. */
async function authorWithSections(sections) {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(await owner.from('books').insert({ title: 'The Long Road' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  const rows = [];
  for (const [index, { title, html }] of sections.entries()) {
    rows.push(
      must(
        await owner
          .from('sections')
          .insert({ chapter_id: chapter.id, title, content: { html }, order_index: index })
          .select()
          .single(),
      ),
    );
  }
  return { account, owner, book, sections: rows };
}

/** Signs in and opens the book at its first section, the first-visit tour already dismissed. */
async function openBook(page, account, book, firstText) {
  await page.addInitScript(() =>
    globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
  );
  await signIn(page, account);
  await page.goto(`/app/book/${book.id}`);
  await page.getByLabel('Section text').getByText(firstText).waitFor();
}

/** Runs `whileDown` with the connection lost the given way, then brings it back. */
async function withConnectionLost(page, how, whileDown) {
  if (how === 'offline') {
    await page.context().setOffline(true);
    await whileDown();
    await page.context().setOffline(false);
  } else {
    await app.server.restart(whileDown);
  }
}

const ways = [
  { how: 'offline', says: "You're offline." },
  { how: 'server stopped', says: 'The server cannot be reached.' },
];

describe('a lost connection', () => {
  for (const { how, says } of ways) {
    it(`keeps the editor and says "${says}" when Add Chapter fails (${how})`, async () => {
      const { account, owner, book } = await authorWithSections([
        { title: 'Opening', html: '<p>It began.</p>' },
      ]);
      const page = await app.newPage();
      await openBook(page, account, book, 'It began.');
      const tree = page.getByRole('complementary', { name: 'Structure' });
      await tree.getByText('Loading...').waitFor({ state: 'detached' });

      await withConnectionLost(page, how, async () => {
        await page.getByRole('button', { name: 'Add Chapter' }).click();
        const notice = page.getByRole('alert').filter({ hasText: 'Failed to create chapter' });
        await notice.getByText(says).waitFor();
        assert.equal(await page.getByText(/TypeError|Failed to fetch/).count(), 0);
        // What was on screen stays: the open section and the tree.
        await page.getByLabel('Section text').getByText('It began.').waitFor();
        await tree.getByRole('button', { name: 'Opening', exact: true }).waitFor();
      });

      // Back online, the same button does what it says.
      await page.getByRole('button', { name: 'Add Chapter' }).click();
      await tree.getByRole('button', { name: 'Chapter 2', exact: true }).waitFor();
      const chapters = must(await owner.from('chapters').select('title').eq('book_id', book.id));
      assert.equal(chapters.length, 2);
    });
  }

  it('opens the copy on this device when the server stops, else says the section cannot be loaded, and catches up', async () => {
    const { account, book, owner, sections } = await authorWithSections([
      { title: 'Opening', html: '<p>It began.</p>' },
      { title: 'Crossing', html: '<p>The river.</p>' },
      { title: 'Arrival', html: '<p>The town.</p>' },
    ]);
    const page = await app.newPage();
    await openBook(page, account, book, 'It began.');
    const text = page.getByLabel('Section text');
    const pick = (title) => page.getByRole('button', { name: title, exact: true }).click();
    // Read once in this session: this device now holds a copy of it.
    await pick('Crossing');
    await text.getByText('The river.').waitFor();
    await pick('Opening');
    await text.getByText('It began.').waitFor();

    await app.server.restart(async () => {
      await pick('Crossing');
      await text.getByText('The river.').waitFor();
      await page.getByRole('status').filter({ hasText: 'copy kept on this device' }).waitFor();
      await text.click();
      await page.keyboard.press('End');
      await page.keyboard.type(' It was wide.');

      await pick('Arrival');
      const failure = page.getByRole('alert').filter({ hasText: 'cannot be loaded now' });
      await failure.getByText('The server cannot be reached.').waitFor();
      await failure.getByRole('button', { name: 'Retry' }).waitFor();
      assert.equal(await page.getByText('Loading...').count(), 0);
    });

    // The section that could not be read is read once the server answers, without a reload.
    await text.getByText('The town.').waitFor({ timeout: 30_000 });
    // And what was typed into the copy reaches the server.
    await waitUntil(
      async () => {
        const row = must(
          await owner.from('sections').select('content').eq('id', sections[1].id).single(),
        );
        return row.content.html === '<p>The river. It was wide.</p>' ? true : undefined;
      },
      'the text typed into the copy on the server',
      { limitMs: 40_000 },
    );
  });

  it('says that the library shows books as last loaded while the server is stopped, and catches up by itself', async () => {
    const { account } = await authorWithSections([{ title: 'Opening', html: '<p>It began.</p>' }]);
    const page = await app.newPage();
    await page.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    await signIn(page, account);
    await page.goto('/app/books');
    await page.getByRole('link', { name: 'The Long Road' }).click();
    await page.getByLabel('Section text').getByText('It began.').waitFor();

    const stale = page.getByRole('status').filter({ hasText: 'as they were last loaded' });
    await app.server.restart(async () => {
      await page.getByRole('button', { name: 'Back to books' }).click();
      await stale.getByText('The server cannot be reached.').waitFor();
      await stale.getByRole('button', { name: 'Retry', exact: true }).waitFor();
      await page.getByRole('link', { name: 'The Long Road' }).waitFor();
      assert.equal(await page.getByText('No books yet').count(), 0);
    });

    // The notice tries again by itself and leaves once the server answers.
    await stale.waitFor({ state: 'detached', timeout: 40_000 });
    await page.getByRole('link', { name: 'The Long Road' }).waitFor();
  });
});
