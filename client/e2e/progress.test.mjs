// Journeys through today's word count and the book analytics screen: words typed in two sections
// add up in the editor's footer once saved, and the analytics screen shows its cards for the
// sessions the service recorded.
import { randomUUID } from 'node:crypto';
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric } from './harness.mjs';

const app = useLumeric();

/** An onboarded author with a book of one chapter and two sections. */
async function authorWithTwoSections() {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(
    await owner
      .from('books')
      .insert({ title: 'The Long Road', target_word_count: 1000 })
      .select()
      .single(),
  );
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  must(
    await owner.from('sections').insert([
      {
        chapter_id: chapter.id,
        title: 'Opening',
        order_index: 0,
        content: { html: '<p>It began.</p>' },
        word_count: 2,
      },
      {
        chapter_id: chapter.id,
        title: 'Second',
        order_index: 1,
        content: { html: '<p>Later on.</p>' },
        word_count: 2,
      },
    ]),
  );
  return { account, book };
}

describe('daily word counts and analytics', () => {
  it('counts words saved in two sections as today’s figure in the footer', async () => {
    const { account, book } = await authorWithTwoSections();
    const page = await app.newPage();
    await page.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}`);
    const text = page.getByLabel('Section text');
    await text.getByText('It began.').waitFor();
    await page.getByText('Today: 0 words').waitFor();

    await text.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Then the rain came.');
    await page.getByText('Today: 4 words').waitFor();

    await page
      .getByRole('complementary', { name: 'Structure' })
      .getByRole('button', { name: 'Second', exact: true })
      .click();
    await text.getByText('Later on.').waitFor();
    await text.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Five more words right here.');
    await page.getByText('Today: 9 words').waitFor();

    // Another opening of the editor the same day starts from the stored figure and baseline.
    await page.reload();
    await page.getByText('Today: 9 words').waitFor();
  });

  it('shows the analytics cards for the recorded sessions', async () => {
    const { account, book } = await authorWithTwoSections();
    const hoursAgo = (hours) =>
      new Date(Date.now() - hours * 3600 * 1000).toISOString().replace('Z', '+00:00');
    for (const [hours, words] of [
      [1, 600],
      [50, 300],
    ]) {
      app.server.sql(
        `INSERT INTO writing_sessions (id, user_id, book_id, started_at, last_activity_at, words_written, created_at) VALUES ('${randomUUID()}', '${account.id}', '${book.id}', '${hoursAgo(hours)}', '${hoursAgo(hours)}', ${words}, '${hoursAgo(hours)}')`,
      );
    }
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}/analytics`);
    await page.getByText('Writing Analytics').waitFor();
    for (const title of [
      'Overall Progress',
      'Weekly Consistency',
      'Estimated Completion',
      'Daily Word Count (Last 30 Days)',
      'Section Status Breakdown',
      'Most Productive Time of Day',
    ]) {
      await page.getByRole('heading', { name: title }).waitFor();
    }
    await page.getByText('4 words', { exact: true }).waitFor();
    await page.getByText('1,000 target').waitFor();
    await page.getByText('days written this week').waitFor();
    // 900 words over 30 days.
    await page.getByText('Based on 30 words/day average').waitFor();
    await page.getByText('Draft: 100%').waitFor();

    // The screen has the app's header, as every screen under /app does.
    await page.getByRole('banner').getByRole('button', { name: 'Open menu' }).waitFor();
    await page.getByRole('button', { name: 'Back to Editor' }).click();
    await page.waitForURL((url) => url.pathname === `/app/book/${book.id}`);
  });
});
