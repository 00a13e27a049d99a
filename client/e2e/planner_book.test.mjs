// Journeys through the planner's book-wide tools: the book settings dialog of the planner, the
// outline built from the manuscript, and the consistency checks of a plan. Each is checked
// against what the backend stored.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric } from './harness.mjs';

const app = useLumeric();

async function storedBook(client, id) {
  return must(await client.from('books').select('*').eq('id', id).single());
}

describe('the planner’s book settings', () => {
  it('saves the metadata, clears the genre on a type change, and makes the book a series', async () => {
    const { account, client, book } = await app.authorWithBook({ genre: 'Fantasy' });
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}`);
    await page.getByRole('button', { name: 'Settings' }).click();
    const dialog = page.getByRole('dialog', { name: 'Book Settings' });
    await dialog.getByText('Manage your book metadata and settings.').waitFor();
    for (const heading of ['Basic Information', 'Type & Genre', 'Writing Goals', 'Series']) {
      await dialog.getByRole('heading', { name: heading }).waitFor();
    }
    assert.equal(await dialog.getByLabel('Genre').inputValue(), 'Fantasy');

    await dialog.getByLabel('Title *').fill('The Salt Road, Revised');
    await dialog.getByLabel('Subtitle').fill('A crossing');
    await dialog.getByLabel('Book Type').selectOption({ label: 'Non-Fiction' });
    await dialog
      .getByText('Changing book type will reset the genre. Make sure this is what you want.')
      .waitFor();
    assert.equal(await dialog.getByLabel('Genre').inputValue(), '');
    assert.equal(await dialog.getByRole('option', { name: 'Fantasy' }).count(), 0);
    await dialog.getByLabel('Genre').selectOption({ label: 'Memoir' });
    await dialog.getByLabel('Target Word Count').fill('60000');
    // A blank title holds the save.
    await dialog.getByLabel('Title *').fill('  ');
    assert.equal(await dialog.getByRole('button', { name: 'Save Changes' }).isDisabled(), true);
    await dialog.getByLabel('Title *').fill('The Salt Road, Revised');
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await page.getByText('Book metadata updated successfully').waitFor();
    await dialog.waitFor({ state: 'detached' });

    const saved = await storedBook(client, book.id);
    assert.deepEqual(
      [saved.title, saved.subtitle, saved.book_type, saved.genre, saved.target_word_count],
      ['The Salt Road, Revised', 'A crossing', 'non-fiction', 'Memoir', 60000],
    );

    // A standalone book becomes the first book of a new series.
    await page.getByRole('button', { name: 'Settings' }).click();
    await dialog
      .getByText('Convert this standalone book into the first book of a new series.')
      .waitFor();
    await dialog.getByRole('button', { name: 'Convert to Series' }).click();
    const convert = page.getByRole('dialog', { name: 'Convert Book to Series' });
    assert.equal(await convert.getByLabel('Series Name *').inputValue(), 'The Salt Road, Revised');
    await convert.getByLabel('Series Name *').fill('The Salt Roads');
    await convert.getByRole('button', { name: 'Convert to Series' }).click();
    await page
      .getByText(
        '"The Salt Roads" has been created and your book has been added as the first book.',
      )
      .waitFor();
    const converted = await storedBook(client, book.id);
    const series = must(
      await client.from('series').select('*').eq('id', converted.series_id).single(),
    );
    assert.deepEqual(
      [series.name, converted.series_order, converted.is_series_primary],
      ['The Salt Roads', 1, true],
    );
    await page.getByRole('button', { name: 'Settings' }).click();
    await dialog.getByText('This book is part of a series.').waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // The overview names the series; its import lists what the series holds and says plainly
    // that bringing it in is not available yet.
    must(
      await client
        .from('series_characters')
        .insert({ series_id: series.id, name: 'Captain Orrin', role: 'mentor' })
        .select(),
    );
    await page.getByText('Series: The Salt Roads').waitFor();
    await page.getByRole('button', { name: 'Import from Series' }).click();
    const fromSeries = page.getByRole('dialog', { name: 'Import from Series' });
    await fromSeries.getByText('Captain Orrin').waitFor();
    await fromSeries.getByText('No locations available.').waitFor();
    await fromSeries
      .getByText(
        'Adding series characters and locations to this book is not available yet in this version of Lumeric.',
      )
      .waitFor();
  });

  it('offers the settings only to the owner', async () => {
    const { book } = await app.authorWithBook();
    const coAuthor = await app.createAccount({ onboarded: true });
    app.addCollaborator(book.id, coAuthor.id, 'co_author');
    const page = await app.newPage();
    await signIn(page, coAuthor);
    await page.goto(`/app/planner?bookId=${book.id}`);
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Settings' }).count(), 0);
  });
});

async function insertRows(client, table, rows) {
  return must(await client.from(table).insert(rows).select());
}

describe('import from the editor', () => {
  it('builds the outline from the manuscript, linked to it, and asks before adding to an outline', async () => {
    const { account, client, book } = await app.authorWithBook({ status: 'draft' });
    const [voyage] = await insertRows(client, 'parts', [
      { book_id: book.id, title: 'Voyage', order_index: 0 },
    ]);
    const chapters = await insertRows(client, 'chapters', [
      { book_id: book.id, part_id: voyage.id, title: 'Storm', order_index: 1 },
      { book_id: book.id, part_id: voyage.id, title: 'Harbour', order_index: 0 },
      { book_id: book.id, part_id: null, title: 'Afterword', order_index: 2 },
    ]);
    const harbour = chapters.find((chapter) => chapter.title === 'Harbour');
    const sections = await insertRows(client, 'sections', [
      { chapter_id: harbour.id, title: 'Waves', order_index: 1, content: {} },
      { chapter_id: harbour.id, title: 'Wind', order_index: 0, content: {} },
    ]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}&section=outline`);
    await page
      .getByText(
        'No outline items yet. Import your existing structure from the editor or create new items.',
      )
      .waitFor();
    await page.getByRole('button', { name: 'Import from Editor' }).first().click();
    await page.getByText('Imported 1 parts, 3 chapters, and 2 scenes from your editor.').waitFor();

    const stored = async () =>
      must(
        await client
          .from('book_outline_items')
          .select('id,title,item_type,parent_id,order_index,editor_node_id')
          .eq('book_id', book.id),
      );
    const items = await stored();
    const byTitle = Object.fromEntries(items.map((item) => [item.title, item]));
    const nodeOf = Object.fromEntries(
      [voyage, ...chapters, ...sections].map((node) => [node.title, node.id]),
    );
    const parentTitle = (item) => items.find((other) => other.id === item.parent_id)?.title ?? null;
    assert.deepEqual(
      Object.keys(nodeOf)
        .sort()
        .map((title) => [
          title,
          byTitle[title].item_type,
          parentTitle(byTitle[title]),
          byTitle[title].order_index,
          byTitle[title].editor_node_id === nodeOf[title],
        ]),
      [
        ['Afterword', 'chapter', null, 1, true],
        ['Harbour', 'chapter', 'Voyage', 0, true],
        ['Storm', 'chapter', 'Voyage', 1, true],
        ['Voyage', 'part', null, 0, true],
        ['Waves', 'scene', 'Harbour', 1, true],
        ['Wind', 'scene', 'Harbour', 0, true],
      ],
    );
    await page.getByRole('treeitem', { name: 'Part: Voyage', exact: true }).waitFor();

    // With an outline there, the import asks first; declining adds nothing.
    await page.getByRole('button', { name: 'Import from Editor' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Import from Editor' });
    await confirm
      .getByText(
        'You already have outline items. Importing will add the editor structure to your existing outline. Continue?',
      )
      .waitFor();
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    await confirm.waitFor({ state: 'detached' });
    assert.equal((await stored()).length, 6);
  });

  it('is not offered for a book still in planning', async () => {
    const { account, client, book } = await app.authorWithBook();
    await insertRows(client, 'chapters', [{ book_id: book.id, title: 'Harbour', order_index: 0 }]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}&section=outline`);
    await page
      .getByText('No outline items yet. Create your first part, chapter, or scene to get started.')
      .waitFor();
    assert.equal(await page.getByRole('button', { name: 'Import from Editor' }).count(), 0);
  });
});

describe('the consistency checks', () => {
  it('shows what the checks found on the overview and in the sidebar’s dialog, and hides the card for good', async () => {
    const { account, client, book } = await app.authorWithBook();
    const [harbour] = await insertRows(client, 'book_locations', [
      { book_id: book.id, name: 'Harbour' },
    ]);
    await insertRows(client, 'book_characters', [
      { book_id: book.id, name: 'Mira', relationships: 'Tobias, Osk' },
      { book_id: book.id, name: 'Tobias Vale' },
    ]);
    const [chapter] = await insertRows(client, 'book_outline_items', [
      { book_id: book.id, item_type: 'chapter', title: 'Arrival', order_index: 0 },
    ]);
    await insertRows(
      client,
      'book_outline_items',
      [0, 1].map((index) => ({
        book_id: book.id,
        item_type: 'scene',
        title: `Scene ${index}`,
        parent_id: chapter.id,
        order_index: index,
        location_id: harbour.id,
      })),
    );
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}`);
    const card = page.getByRole('region', { name: 'Book Consistency Check' });
    await card.getByText('2 Warnings').waitFor();
    await card
      .getByText('Location "Harbour" appears in 2 scene(s) but has no description')
      .waitFor();
    await card
      .getByText(
        'Character "Mira" mentions "Osk" in relationships, but no matching character found',
      )
      .waitFor();
    await card.getByText('What is checked').click();
    await card
      .getByText(
        'Character age consistency across timeline (not available yet in this version of Lumeric)',
      )
      .waitFor();

    // "View" opens the section of what the warning is about.
    await card
      .getByRole('listitem')
      .filter({ hasText: 'Location "Harbour"' })
      .getByRole('button', { name: 'View' })
      .click();
    await page.waitForURL((url) => url.searchParams.get('section') === 'world');

    // The dialog checks again on request: a described location no longer warns.
    must(
      await client
        .from('book_locations')
        .update({ description: 'Salt and tar' })
        .eq('id', harbour.id)
        .select(),
    );
    await page.getByRole('button', { name: 'Consistency Issues' }).click();
    const dialog = page.getByRole('dialog', { name: 'Consistency Issues' });
    await dialog.getByRole('button', { name: 'Run Checks' }).click();
    await dialog.getByText('Location "Harbour"', { exact: false }).waitFor({ state: 'detached' });
    await dialog.getByText('mentions "Osk"', { exact: false }).waitFor();
    await dialog.getByRole('button', { name: 'Close' }).click();

    // Dismissing one warning hides the whole card for this book, also after a reload.
    await page.goto(`/app/planner?bookId=${book.id}`);
    await card.getByRole('button', { name: 'Dismiss' }).first().click();
    await card.waitFor({ state: 'detached' });
    await page.reload();
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();
    assert.equal(await card.count(), 0);
  });
});

describe('the planner in the mobile shell', () => {
  it('says the planner is for desktops and leads back to the dashboard', async () => {
    const { account, book } = await app.authorWithBook();
    const page = await app.newPage();
    await page.addInitScript(() => {
      globalThis.lumericMobile = { isNativePlatform: () => true, getPlatform: () => 'android' };
    });
    await signIn(page, account);
    for (const path of ['/app/planner', `/app/planner?bookId=${book.id}&section=outline`]) {
      await page.goto(path);
      await page.getByRole('heading', { name: 'Plotweave is Desktop Only' }).waitFor();
      await page
        .getByText(
          'The Plotweave is optimized for desktop viewports. To manage your outlines, timelines, and worldbuilding elements, please visit Lumeric on your computer.',
        )
        .waitFor();
      assert.equal(await page.getByRole('tree', { name: 'Outline' }).count(), 0);
    }
    await page.getByRole('button', { name: 'Back to Dashboard' }).click();
    await page.waitForURL((url) => url.pathname === '/app');
  });
});
