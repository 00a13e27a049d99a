// Journeys through the book library and the editor's structure panel: creating, arranging,
// sharing and deleting books the way an author does, checked against what the backend stored.
import assert from 'node:assert/strict';
import { Buffer } from 'node:buffer';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { describe, it } from 'node:test';
import { URL } from 'node:url';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitForPath, waitUntil } from './harness.mjs';

const app = useLumeric();

function sqlText(value) {
  return `'${String(value).replaceAll("'", "''")}'`;
}

/** An onboarded author and a backend client acting as them, for setting up and checking rows. */
async function author() {
  const account = await app.createAccount({ onboarded: true });
  const client = app.clientAs(account);
  return { account, client };
}

async function insertRows(client, table, rows) {
  return must(await client.from(table).insert(rows).select());
}

/** The titles of a book's parts (or of one part's chapters) in stored order. */
async function storedOrder(client, table, column, id) {
  const rows = must(await client.from(table).select('title').eq(column, id).order('order_index'));
  return rows.map((row) => row.title);
}

/**
 * The tree's titles of one kind in the order the page shows them: a row's title is its only
 * button without a label of its own.
 */
async function shownTitles(page, kind) {
  return page
    .locator(`[data-testid^="${kind}:"]`)
    .evaluateAll((rows) =>
      rows.map((row) => row.querySelector('button:not([aria-label])').textContent),
    );
}

/** Signs in and opens a book's editor screen, the first-visit tour already dismissed. */
async function openBook(page, account, bookId) {
  await page.addInitScript(() =>
    globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
  );
  await signIn(page, account);
  await page.goto(`/app/book/${bookId}`);
  const tree = page.getByRole('complementary', { name: 'Structure' });
  await tree.getByRole('heading', { name: 'Structure' }).waitFor();
  await tree.getByText('Loading...').waitFor({ state: 'detached' });
  return tree;
}

function rowOf(page, kind, id) {
  return page.getByTestId(`${kind}:${id}`);
}

/**
 * Drags a tree row by its handle onto another row with the mouse, in small steps so the drag
 * starts past its threshold and the pointer is seen over the target.
 */
async function dragRow(page, from, onto) {
  const handle = await from.getByRole('button', { name: 'Drag to reorder' }).boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + 10, {
    steps: 5,
  });
  // Measured once the drag has begun: some places to drop on show only during a drag.
  const target = await onto.boundingBox();
  await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 10 });
  await page.mouse.up();
}

/** Waits until the tree shows the titles of one kind in the expected order. */
/** The tree shows a new order before its writes are done; the stored order follows. */
async function waitForStoredOrder(client, table, column, id, expected) {
  await waitUntil(
    async () => {
      const stored = await storedOrder(client, table, column, id);
      return stored.join('|') === expected.join('|') ? stored : undefined;
    },
    `the ${table} stored as ${expected.join(', ')}`,
  );
}

async function waitForShownOrder(page, kind, expected) {
  await waitUntil(
    async () => {
      const shown = await shownTitles(page, kind);
      return shown.join('|') === expected.join('|') ? shown : undefined;
    },
    `the ${kind}s shown as ${expected.join(', ')}`,
  );
}

/** The book's PDF export as plain text, asked for as the editor asks, read by pdftotext. */
async function exportedText(account, bookId) {
  const token = app.server.sessionToken({ sub: account.id, email: account.email });
  const response = await globalThis.fetch(`${app.server.url}/functions/v1/export-manuscript`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ bookId, format: 'pdf' }),
  });
  assert.equal(response.status, 200);
  const { content } = await response.json();
  return execFileSync('pdftotext', ['-', '-'], {
    input: Buffer.from(content, 'base64'),
  }).toString();
}

/** Asserts that each title first appears in `text` after the one before it. */
function assertPrintedInOrder(text, titles) {
  const positions = titles.map((title) => text.indexOf(title));
  assert.ok(
    positions.every(
      (position, index) => position >= 0 && (index === 0 || position > positions[index - 1]),
    ),
    `expected ${titles.join(', ')} in this order, printed at ${positions.join(', ')}`,
  );
}

describe('the book library and the structure panel', () => {
  it('creates a fiction book with the Fantasy template, its genre and its planner rows', async () => {
    const { account, client } = await author();
    const page = await app.newPage();
    await page.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    await signIn(page, account);
    await page.goto('/app/books');
    await page.getByRole('button', { name: 'Create Your First Book' }).click();

    const dialog = page.getByRole('dialog', { name: 'Create New Book' });
    await dialog.getByLabel('Title *').fill('The Ember Crown');
    assert.equal(
      await dialog.getByRole('radio', { name: 'Fiction', exact: true }).isChecked(),
      true,
    );
    await dialog.getByLabel('Apply genre template (optional)').check();
    const picker = page.getByRole('dialog', { name: 'Genre Planning Templates' });
    await picker.getByRole('button', { name: /^Fantasy/ }).click();
    await picker.getByRole('button', { name: 'Apply Template' }).click();
    await dialog.getByText('Template: Fantasy - 3 characters, 3 arcs, 3 locations').waitFor();
    await dialog.getByRole('button', { name: 'Create Book' }).click();

    await page.waitForURL(/\/app\/book\/[0-9a-f-]{36}$/);
    const bookId = new URL(page.url()).pathname.split('/').at(-1);
    const book = must(await client.from('books').select('*').eq('id', bookId).single());
    assert.deepEqual(
      [book.title, book.book_type, book.genre, book.status, book.user_id],
      ['The Ember Crown', 'fiction', 'Fantasy', 'planning', account.id],
    );
    const counts = must(await client.rpc('get_planner_counts_batch', { _book_ids: [bookId] }));
    assert.deepEqual(
      [counts[bookId].characters, counts[bookId].arcs, counts[bookId].locations],
      [3, 3, 3],
    );
    const characters = must(
      await client.from('book_characters').select('name').eq('book_id', bookId).order('name'),
    );
    assert.deepEqual(
      characters.map((character) => character.name),
      ['Antagonist (Template)', 'Mentor (Template)', 'Protagonist (Template)'],
    );
    await page.getByRole('button', { name: 'Settings' }).click();
    const settings = page.getByRole('dialog', { name: 'Book Settings' });
    assert.equal(await settings.getByLabel('Genre').inputValue(), 'Fantasy');
  });

  it('adds a part, a chapter with its first section selected, and a second section', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Salt and Iron' }]);
    const page = await app.newPage();
    const tree = await openBook(page, account, book.id);

    await tree.getByRole('button', { name: 'Add Part' }).click();
    const partDialog = page.getByRole('dialog', { name: 'New Part' });
    await partDialog.getByLabel('Part Title').fill('Part One: The Coast');
    await partDialog.getByRole('button', { name: 'Save' }).click();
    await partDialog.waitFor({ state: 'detached' });
    await tree.getByRole('button', { name: 'Part One: The Coast', exact: true }).waitFor();

    await tree.getByRole('button', { name: 'Add Chapter', exact: true }).click();
    await tree.getByRole('button', { name: 'Chapter 1', exact: true }).waitFor();
    const selected = page.locator('[aria-current="true"]');
    const firstSection = tree.getByRole('button', { name: 'Section 1', exact: true });
    await firstSection.and(selected).waitFor();

    await tree.getByRole('button', { name: '+ Add Section' }).click();
    const secondSection = tree.getByRole('button', { name: 'Section 2', exact: true });
    await secondSection.and(selected).waitFor();
    assert.equal(await firstSection.getAttribute('aria-current'), null);

    assert.deepEqual(await storedOrder(client, 'parts', 'book_id', book.id), [
      'Part One: The Coast',
    ]);
    const [chapter] = must(await client.from('chapters').select('id,title').eq('book_id', book.id));
    assert.equal(chapter.title, 'Chapter 1');
    assert.deepEqual(await storedOrder(client, 'sections', 'chapter_id', chapter.id), [
      'Section 1',
      'Section 2',
    ]);
  });

  it('drags the first of four parts onto the third: 2, 3, 1, 4, also after a reload', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Four Winds' }]);
    const titles = ['North', 'East', 'South', 'West'];
    const parts = await insertRows(
      client,
      'parts',
      titles.map((title, index) => ({ book_id: book.id, title, order_index: index })),
    );
    const partId = (title) => parts.find((part) => part.title === title).id;
    const page = await app.newPage();
    await openBook(page, account, book.id);
    assert.deepEqual(await shownTitles(page, 'part'), titles);

    await dragRow(page, rowOf(page, 'part', partId('North')), rowOf(page, 'part', partId('South')));

    const expected = ['East', 'South', 'North', 'West'];
    await waitForShownOrder(page, 'part', expected);
    await waitForStoredOrder(client, 'parts', 'book_id', book.id, expected);
    await page.reload();
    await rowOf(page, 'part', partId('North')).waitFor();
    assert.deepEqual(await shownTitles(page, 'part'), expected);
  });

  it('moves a chapter into another part when it is dropped onto one of its chapters', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Two Shores' }]);
    const parts = await insertRows(client, 'parts', [
      { book_id: book.id, title: 'Home', order_index: 0 },
      { book_id: book.id, title: 'Away', order_index: 1 },
    ]);
    const home = parts.find((part) => part.title === 'Home');
    const away = parts.find((part) => part.title === 'Away');
    const chapters = await insertRows(client, 'chapters', [
      { book_id: book.id, part_id: home.id, title: 'Leaving', order_index: 0 },
      { book_id: book.id, part_id: home.id, title: 'Packing', order_index: 1 },
      { book_id: book.id, part_id: away.id, title: 'Arrival', order_index: 0 },
      { book_id: book.id, part_id: away.id, title: 'Harbour', order_index: 1 },
    ]);
    const chapterId = (title) => chapters.find((chapter) => chapter.title === title).id;
    const page = await app.newPage();
    const tree = await openBook(page, account, book.id);
    await tree.getByRole('button', { name: 'Expand Home' }).click();
    await tree.getByRole('button', { name: 'Expand Away' }).click();

    await dragRow(
      page,
      rowOf(page, 'chapter', chapterId('Leaving')),
      rowOf(page, 'chapter', chapterId('Arrival')),
    );

    await waitForShownOrder(page, 'chapter', ['Packing', 'Leaving', 'Arrival', 'Harbour']);
    await waitForStoredOrder(client, 'chapters', 'part_id', away.id, [
      'Leaving',
      'Arrival',
      'Harbour',
    ]);
    await waitForStoredOrder(client, 'chapters', 'part_id', home.id, ['Packing']);
    await page.reload();
    await tree.getByRole('button', { name: 'Expand Away' }).click();
    await waitForShownOrder(page, 'chapter', ['Leaving', 'Arrival', 'Harbour']);
  });

  it('fills a new part with a new and a dragged chapter, kept after a reload and printed so', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Harbour Lights' }]);
    const chapters = await insertRows(client, 'chapters', [
      { book_id: book.id, title: 'Arrival', order_index: 0 },
      { book_id: book.id, title: 'Departure', order_index: 1 },
    ]);
    const chapterId = (title) => chapters.find((chapter) => chapter.title === title).id;
    await insertRows(
      client,
      'sections',
      chapters.map((chapter) => ({
        chapter_id: chapter.id,
        title: 'Section 1',
        order_index: 0,
        content: { html: `<p>The ${chapter.title.toLowerCase()} of the ships.</p>` },
      })),
    );
    const page = await app.newPage();
    const tree = await openBook(page, account, book.id);

    await tree.getByRole('button', { name: 'Add Part' }).click();
    const partDialog = page.getByRole('dialog', { name: 'New Part' });
    await partDialog.getByLabel('Part Title').fill('The Crossing');
    await partDialog.getByRole('button', { name: 'Save' }).click();
    await tree.getByRole('button', { name: 'Add Chapter to The Crossing' }).click();
    const [part] = must(await client.from('parts').select('id').eq('book_id', book.id));
    await waitForStoredOrder(client, 'chapters', 'part_id', part.id, ['Chapter 3']);
    const [written] = must(await client.from('chapters').select('id').eq('part_id', part.id));
    // The chapter's first section is written after the chapter itself.
    const opened = await waitUntil(
      async () => must(await client.from('sections').select('id').eq('chapter_id', written.id))[0],
      'the new chapter’s first section stored',
    );
    // The new chapter's first section opens for writing.
    await rowOf(page, 'section', opened.id).locator('[aria-current="true"]').waitFor();
    await page.getByLabel('Section text').click();
    await page.keyboard.type('The tide turned at midnight.');
    await waitUntil(async () => {
      const { content } = must(
        await client.from('sections').select('content').eq('id', opened.id).single(),
      );
      return JSON.stringify(content).includes('The tide turned at midnight.') ? true : undefined;
    }, 'the new section’s text stored');

    await dragRow(
      page,
      rowOf(page, 'chapter', chapterId('Departure')),
      rowOf(page, 'part', part.id),
    );

    const filled = ['Chapter 3', 'Departure', 'Arrival'];
    await waitForShownOrder(page, 'chapter', filled);
    await waitForStoredOrder(client, 'chapters', 'part_id', part.id, ['Chapter 3', 'Departure']);
    await page.reload();
    await rowOf(page, 'chapter', chapterId('Departure')).waitFor();
    assert.deepEqual(await shownTitles(page, 'chapter'), filled);
    assertPrintedInOrder(await exportedText(account, book.id), ['The Crossing', ...filled]);

    // Out of the part again: after the chapters outside any part.
    await dragRow(page, rowOf(page, 'chapter', written.id), page.getByTestId('loose-chapters-end'));
    const emptied = ['Departure', 'Arrival', 'Chapter 3'];
    await waitForShownOrder(page, 'chapter', emptied);
    await waitForStoredOrder(client, 'chapters', 'part_id', part.id, ['Departure']);
    await page.reload();
    // The open section is no longer in the part, so the part opens only when asked.
    await tree.getByRole('button', { name: 'Expand The Crossing' }).click();
    await rowOf(page, 'chapter', chapterId('Departure')).waitFor();
    assert.deepEqual(await shownTitles(page, 'chapter'), emptied);
    assertPrintedInOrder(await exportedText(account, book.id), ['The Crossing', ...emptied]);
  });

  it('moves a chapter into a part with the keyboard alone', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Quiet Keys' }]);
    const [part] = await insertRows(client, 'parts', [
      { book_id: book.id, title: 'Inland', order_index: 0 },
    ]);
    const [chapter] = await insertRows(client, 'chapters', [
      { book_id: book.id, title: 'Coastline', order_index: 0 },
    ]);
    const page = await app.newPage();
    await openBook(page, account, book.id);

    await rowOf(page, 'chapter', chapter.id)
      .getByRole('button', { name: 'Drag to reorder' })
      .focus();
    await page.keyboard.press('Space');
    // Up until the drag's live announcement says the part is the place it would drop on.
    const overPart = page.getByText('chapter "Coastline" would go last in part "Inland".');
    for (let presses = 0; presses < 10 && !(await overPart.count()); presses += 1) {
      await page.keyboard.press('ArrowUp');
    }
    await overPart.waitFor({ state: 'attached' });
    await page.keyboard.press('Space');

    await waitForStoredOrder(client, 'chapters', 'part_id', part.id, ['Coastline']);
    await rowOf(page, 'chapter', chapter.id).waitFor();
    await page.getByRole('button', { name: 'Collapse Inland' }).waitFor();
  });

  it('resizes the structure panel by keyboard and pointer, keeping the width after a reload', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Narrow Seas' }]);
    const page = await app.newPage();
    const tree = await openBook(page, account, book.id);
    const handle = page.getByRole('separator', { name: 'Resize structure panel' });
    const panelWidth = async () => Math.round((await tree.boundingBox()).width);
    const least = Number(await handle.getAttribute('aria-valuemin'));
    const most = Number(await handle.getAttribute('aria-valuemax'));

    await handle.focus();
    await page.keyboard.press('End');
    await waitUntil(
      async () => ((await panelWidth()) === most ? true : undefined),
      'the widest panel',
    );
    await page.keyboard.press('ArrowLeft');
    const stepped = Number(await handle.getAttribute('aria-valuenow'));
    assert.ok(stepped < most && stepped > least, `stepped to ${stepped}`);

    const box = await handle.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(box.x - 2000, box.y + 100, { steps: 5 });
    await page.mouse.up();
    await waitUntil(
      async () => ((await panelWidth()) === least ? true : undefined),
      'the narrowest panel',
    );

    await page.reload();
    await tree.getByRole('heading', { name: 'Structure' }).waitFor();
    assert.equal(await panelWidth(), least);
  });

  it('renames a section, sets its target, and shows each status step in the tree at once', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'Glass Harbour' }]);
    const [chapter] = await insertRows(client, 'chapters', [
      { book_id: book.id, title: 'Chapter 1', order_index: 0 },
    ]);
    const [section] = await insertRows(client, 'sections', [
      { chapter_id: chapter.id, title: 'Section 1', order_index: 0 },
    ]);
    const page = await app.newPage();
    const tree = await openBook(page, account, book.id);
    const row = rowOf(page, 'section', section.id);

    await row.getByRole('button', { name: 'Section 1' }).dblclick();
    await row.getByLabel('Section name').fill('The Lighthouse');
    await row.getByLabel('Section name').press('Enter');
    await row.getByRole('button', { name: 'The Lighthouse' }).waitFor();

    await row.getByRole('button', { name: 'Section settings' }).click();
    const settings = page.getByRole('dialog', { name: 'Edit Section' });
    await settings.getByLabel('Target Word Count').fill('1500');
    await settings.getByRole('button', { name: 'Save' }).click();
    await settings.waitFor({ state: 'detached' });
    await row.getByText('0 / 1,500').waitFor();
    const stored = must(
      await client.from('sections').select('title,target_word_count').eq('id', section.id).single(),
    );
    assert.deepEqual(stored, { title: 'The Lighthouse', target_word_count: 1500 });

    const steps = [
      { action: 'Ready for Edit', badge: 'Ready for Edit' },
      { action: 'Ready for Review', badge: 'Ready for Review' },
      { action: 'Mark Complete', badge: 'Completed' },
    ];
    for (const { action, badge } of steps) {
      await page.getByRole('button', { name: action, exact: true }).click();
      await row.getByText(badge, { exact: true }).waitFor();
    }
    await page.getByRole('button', { name: 'Reset to Draft' }).click();
    await page.getByRole('button', { name: 'Ready for Edit', exact: true }).waitFor();
    await row.getByText('Completed').waitFor({ state: 'detached' });
    assert.equal(
      must(await client.from('sections').select('status').eq('id', section.id).single()).status,
      'draft',
    );
    assert.equal(await tree.getByText('Draft', { exact: true }).count(), 0);
  });

  it('lets an invited author accept from the library and lists the books as shared', async () => {
    const owner = await author();
    app.server.sql(
      `UPDATE profiles SET full_name = 'Mara Quill' WHERE id = ${sqlText(owner.account.id)}`,
    );
    const invitee = await app.createAccount({ onboarded: true });
    const invitations = [
      { title: 'The Co-Written Saga', role: 'co_author', badge: 'Editor', open: 'Open Editor' },
      { title: 'The Proof Copy', role: 'viewer', badge: 'Viewer', open: 'Read Book' },
    ];
    const now = new Date();
    const timestamp = (date) => sqlText(date.toISOString().replace('Z', '+00:00'));
    const inAWeek = new Date(now.getTime() + 7 * 24 * 3600 * 1000);
    for (const invitation of invitations) {
      const [book] = await insertRows(owner.client, 'books', [{ title: invitation.title }]);
      invitation.bookId = book.id;
      app.server.sql(
        'INSERT INTO book_invitations (id, book_id, email, role, status, expires_at, created_at) ' +
          `VALUES (${sqlText(randomUUID())}, ${sqlText(book.id)}, ${sqlText(invitee.email)}, ` +
          `${sqlText(invitation.role)}, 'pending', ${timestamp(inAWeek)}, ${timestamp(now)})`,
      );
    }

    const page = await app.newPage();
    await signIn(page, invitee);
    await page.goto('/app/books');
    await page.getByText('You have 2 pending collaboration invitations').waitFor();
    for (const { title } of invitations) {
      const item = page.getByRole('listitem').filter({ hasText: `"${title}"` });
      await item.getByText('from Mara Quill').waitFor();
      await item.getByRole('button', { name: 'Accept' }).click();
      await item.waitFor({ state: 'detached' });
    }

    await page.getByRole('tab', { name: 'Shared With Me (2)' }).click();
    const cardOf = (title) =>
      page
        .locator('div')
        .filter({ has: page.getByRole('heading', { name: title }) })
        .filter({ hasText: 'Shared by' })
        .last();
    for (const { title, badge, open } of invitations) {
      const card = cardOf(title);
      await card.getByText(badge, { exact: true }).waitFor();
      await card.getByText('Shared by Mara Quill').waitFor();
      await card.getByRole('button', { name: open }).waitFor();
    }
    const joined = must(
      await owner.client
        .from('book_collaborators')
        .select('book_id,role')
        .eq('user_id', invitee.id)
        .order('role'),
    );
    assert.deepEqual(
      joined,
      invitations.map(({ bookId, role }) => ({ book_id: bookId, role })),
    );

    await cardOf('The Co-Written Saga').getByRole('button', { name: 'Open Editor' }).click();
    await waitForPath(page, `/app/book/${invitations[0].bookId}`);
    await page.getByRole('button', { name: 'Add Chapter' }).waitFor();
    // A reader who reaches the editor's address is sent to the reader.
    await page.goto(`/app/book/${invitations[1].bookId}`);
    await waitForPath(page, `/app/read/${invitations[1].bookId}`);
  });

  it('says the library could not be loaded while the server is stopped, never that it is empty', async () => {
    const { account, client } = await author();
    const [book] = await insertRows(client, 'books', [{ title: 'The Kept Book' }]);
    const page = await app.newPage();
    // The editor screen loads the library's code without reading the library's list.
    const tree = await openBook(page, account, book.id);
    await tree.getByText('Loading...').waitFor({ state: 'detached' });

    await app.server.restart(async () => {
      await page.getByRole('button', { name: 'Back to books' }).click();
      await waitForPath(page, '/app/books');
      await page.getByText('Your books could not be loaded.').waitFor({ timeout: 30_000 });
      await page.getByText('The server cannot be reached. Check your connection.').waitFor();
      assert.equal(await page.getByText('No books yet').count(), 0);
    });

    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByRole('link', { name: 'The Kept Book' }).waitFor();
  });

  it('deletes a book only once its title is typed exactly', async () => {
    const { account, client } = await author();
    const [doomed] = await insertRows(client, 'books', [
      { title: 'The Draft To Go' },
      { title: 'The Keeper' },
    ]);
    await insertRows(client, 'chapters', [{ book_id: doomed.id, title: 'Chapter 1' }]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto('/app/books');

    await page
      .getByRole('link', { name: 'The Draft To Go' })
      .getByRole('button', { name: 'Delete book' })
      .click();
    const dialog = page.getByRole('alertdialog', { name: 'Delete "The Draft To Go"?' });
    const confirm = dialog.getByRole('button', { name: 'Delete Book' });
    const typed = dialog.getByPlaceholder('The Draft To Go');
    await typed.fill('the draft to go');
    assert.equal(await confirm.isDisabled(), true);
    await typed.fill('The Draft To Go');
    await confirm.click();

    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('link', { name: 'The Draft To Go' }).waitFor({ state: 'detached' });
    await page.getByRole('link', { name: 'The Keeper' }).waitFor();
    const left = must(await client.from('books').select('title'));
    assert.deepEqual(
      left.map((book) => book.title),
      ['The Keeper'],
    );
    const chapters = app.server.sql(
      `SELECT count(*) FROM chapters WHERE book_id = ${sqlText(doomed.id)}`,
    );
    assert.equal(chapters.trim(), '0');
    await page.getByRole('tab', { name: 'My Books (1)' }).waitFor();
  });
});
