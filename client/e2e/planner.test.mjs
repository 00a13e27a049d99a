// Journeys through the Plotweave planner: an author builds and rearranges an outline, fills in a
// scene, searches the plan for text full of filter syntax, keeps filter presets per book, exports
// the whole plan, and a reader of the book is kept out. Each is checked against what the backend
// stored.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { URL } from 'node:url';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitForPath, waitUntil } from './harness.mjs';

const app = useLumeric();
let downloads;

before(async () => {
  downloads = await mkdtemp(join(tmpdir(), 'lumeric-planner-'));
});
after(() => rm(downloads, { recursive: true, force: true }));

async function insertItems(client, rows) {
  return must(await client.from('book_outline_items').insert(rows).select());
}

/** The stored titles under a parent (null: the roots), in stored order. */
async function storedTitles(client, bookId, parentId) {
  let query = client.from('book_outline_items').select('title,order_index').eq('book_id', bookId);
  query = parentId === null ? query.is('parent_id', null) : query.eq('parent_id', parentId);
  const rows = must(await query.order('order_index'));
  return rows.map((row) => row.title);
}

async function itemNamed(client, bookId, title) {
  return must(
    await client
      .from('book_outline_items')
      .select('*')
      .eq('book_id', bookId)
      .eq('title', title)
      .single(),
  );
}

const tree = (page) => page.getByRole('tree', { name: 'Outline' });
const row = (page, type, title) =>
  tree(page).getByRole('treeitem', { name: `${type}: ${title}`, exact: true });

/** The titles the tree shows, top to bottom. */
async function shownTitles(page) {
  const labels = await tree(page)
    .getByRole('treeitem')
    .evaluateAll((rows) => rows.map((item) => item.getAttribute('aria-label')));
  return labels.map((label) => label.replace(/^[A-Za-z]+: /, ''));
}

async function openOutline(page, bookId) {
  await page.goto(`/app/planner?bookId=${bookId}&section=outline`);
  await page.getByRole('heading', { name: 'Outline', exact: true }).waitFor();
  await page.getByText('Loading outline...').waitFor({ state: 'detached' });
}

/** Fills the open item form and creates the item. */
async function createItem(page, { title, type, parent, position }) {
  const dialog = page.getByRole('dialog', { name: 'Create Outline Item' });
  await dialog.waitFor();
  if (type !== undefined) await dialog.getByLabel('Type *').selectOption({ label: type });
  if (parent !== undefined) await dialog.getByLabel('Parent').selectOption({ label: parent });
  if (position !== undefined) {
    await dialog.getByLabel('Insert Position').selectOption({ label: position });
  }
  await dialog.getByLabel('Title *').fill(title);
  await dialog.getByRole('button', { name: 'Create' }).click();
  await dialog.waitFor({ state: 'detached' });
}

/** Drags a row by its handle onto another row, in small steps past the drag threshold. */
async function dragRow(page, from, onto) {
  const handle = await from.getByRole('button', { name: /^Drag / }).boundingBox();
  const target = await onto.boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + 10, {
    steps: 5,
  });
  await page.mouse.move(target.x + target.width / 2, target.y + target.height / 2, { steps: 10 });
  await page.mouse.up();
}

async function waitForStored(client, bookId, parentId, expected) {
  await waitUntil(
    async () => {
      const titles = await storedTitles(client, bookId, parentId);
      return JSON.stringify(titles) === JSON.stringify(expected) ? titles : undefined;
    },
    `stored order ${expected.join(', ')}`,
  );
}

describe('the outline', () => {
  it('builds parts of an outline at the start, after an item and by a drag, and keeps the order', async () => {
    const { account, client, book } = await app.authorWithBook();
    const page = await app.newPage();
    await signIn(page, account);
    await openOutline(page, book.id);
    await page.getByText('No outline items yet.', { exact: false }).waitFor();

    await page.getByRole('button', { name: 'Create First Item' }).click();
    await createItem(page, { title: 'Arrival' });
    await page.getByRole('button', { name: 'New Item' }).click();
    await createItem(page, { title: 'Departure' });

    // Scenes under "Arrival": one from the row's add menu, then one at the start, one after it.
    const arrival = row(page, 'Chapter', 'Arrival');
    await arrival.hover();
    await arrival.getByRole('button', { name: 'Add child item' }).click();
    await arrival.getByRole('menuitem', { name: 'Add Scene' }).click();
    await createItem(page, { title: 'The storm' });
    await page.getByRole('button', { name: 'New Item' }).click();
    await createItem(page, {
      title: 'The harbour',
      type: 'Scene',
      parent: 'Chapter: Arrival',
      position: 'At the beginning',
    });
    // The keyboard's "add after" opens the form placed after the focused scene.
    await row(page, 'Scene', 'The harbour').focus();
    await page.keyboard.press('n');
    await createItem(page, { title: 'The inn' });

    const arrivalRow = await itemNamed(client, book.id, 'Arrival');
    const departureRow = await itemNamed(client, book.id, 'Departure');
    await waitForStored(client, book.id, arrivalRow.id, ['The harbour', 'The inn', 'The storm']);
    assert.deepEqual(await shownTitles(page), [
      'Arrival',
      'The harbour',
      'The inn',
      'The storm',
      'Departure',
    ]);

    // A drag onto another chapter puts the scene last under it.
    await dragRow(page, row(page, 'Scene', 'The storm'), row(page, 'Chapter', 'Departure'));
    await waitForStored(client, book.id, departureRow.id, ['The storm']);
    await waitForStored(client, book.id, arrivalRow.id, ['The harbour', 'The inn']);

    // The keyboard moves a scene up among its siblings.
    await row(page, 'Scene', 'The inn').focus();
    await page.keyboard.press('Alt+ArrowUp');
    await waitForStored(client, book.id, arrivalRow.id, ['The inn', 'The harbour']);

    await page.reload();
    await page.getByRole('heading', { name: 'Outline', exact: true }).waitFor();
    await row(page, 'Chapter', 'Arrival').getByRole('button', { name: 'Expand Arrival' }).click();
    await row(page, 'Chapter', 'Departure')
      .getByRole('button', { name: 'Expand Departure' })
      .click();
    assert.deepEqual(await shownTitles(page), [
      'Arrival',
      'The inn',
      'The harbour',
      'Departure',
      'The storm',
    ]);
  });

  it('walks a long outline by keyboard and brings a scene named in the address into view', async () => {
    const { account, client, book } = await app.authorWithBook();
    const chapters = await insertItems(
      client,
      Array.from({ length: 80 }, (_, index) => ({
        book_id: book.id,
        item_type: 'chapter',
        title: `Chapter ${index + 1}`,
        order_index: index,
      })),
    );
    const [farScene] = await insertItems(client, [
      {
        book_id: book.id,
        item_type: 'scene',
        title: 'The far scene',
        parent_id: chapters.at(-1).id,
        order_index: 0,
      },
    ]);
    const page = await app.newPage();
    await signIn(page, account);
    const inWindow = async (locator) => {
      const box = await locator.boundingBox();
      const { height } = page.viewportSize();
      return box !== null && box.y >= 0 && box.y + box.height <= height;
    };

    await page.goto(`/app/planner?bookId=${book.id}&section=outline&itemId=${farScene.id}`);
    const far = row(page, 'Scene', 'The far scene');
    await far.waitFor();
    assert.equal(await inWindow(far), true, 'the named scene is scrolled into view');
    await page.getByRole('complementary', { name: 'Scene Details' }).waitFor();

    // Sixty rows down from the top the focus is still on a row, and that row is in view.
    await page.evaluate(() => globalThis.scrollTo(0, 0));
    await row(page, 'Chapter', 'Chapter 1').focus();
    for (let step = 0; step < 60; step += 1) await page.keyboard.press('ArrowDown');
    const focused = await page.evaluate(() =>
      globalThis.document.activeElement?.getAttribute('aria-label'),
    );
    assert.equal(focused, 'Chapter: Chapter 61');
    assert.equal(await inWindow(row(page, 'Chapter', 'Chapter 61')), true);
    const drawn = await tree(page).getByRole('treeitem').count();
    assert.ok(drawn < 81, `only the rows near the window are drawn (${drawn})`);

    await page.keyboard.press('Alt+ArrowUp');
    await waitUntil(async () => {
      const titles = await storedTitles(client, book.id, null);
      return titles[59] === 'Chapter 61' && titles[60] === 'Chapter 60' ? titles : undefined;
    }, 'Chapter 61 stored before Chapter 60');
    await waitUntil(
      async () =>
        (await page.evaluate(() =>
          globalThis.document.activeElement?.getAttribute('aria-label'),
        )) === 'Chapter: Chapter 61'
          ? true
          : undefined,
      'the moved row keeps the focus',
    );
  });

  it('saves a scene’s point of view from the scene panel', async () => {
    const { account, client, book } = await app.authorWithBook();
    const characters = must(
      await client
        .from('book_characters')
        .insert([
          { book_id: book.id, name: 'Mira' },
          { book_id: book.id, name: 'Tobias' },
        ])
        .select(),
    );
    const mira = characters.find((character) => character.name === 'Mira');
    const [chapter] = await insertItems(client, [
      { book_id: book.id, item_type: 'chapter', title: 'Arrival', order_index: 0 },
    ]);
    const [scene] = await insertItems(client, [
      {
        book_id: book.id,
        item_type: 'scene',
        title: 'The harbour',
        parent_id: chapter.id,
        order_index: 0,
      },
    ]);
    must(
      await client
        .from('timeline_events')
        .insert({
          book_id: book.id,
          scope: 'book',
          title: 'The ferry sinks',
          outline_item_id: scene.id,
        })
        .select(),
    );
    const page = await app.newPage();
    await signIn(page, account);

    // Opened by its address, the scene is selected inside its opened chapter.
    await page.goto(`/app/planner?bookId=${book.id}&section=outline&itemId=${scene.id}`);
    const panel = page.getByRole('complementary', { name: 'Scene Details' });
    await panel.getByRole('heading', { name: 'The harbour' }).waitFor();
    assert.equal(await panel.getByLabel('Status').inputValue(), 'idea');
    await panel.getByRole('heading', { name: 'Linked Timeline Events' }).waitFor();
    await panel.getByText('The ferry sinks').waitFor();
    await panel.getByLabel('POV Character').selectOption({ label: 'Mira' });
    await panel.getByLabel('Scene Goal').fill('Find the ferryman');
    await panel.getByRole('button', { name: 'Save Changes' }).click();
    await page.getByText('Your outline item has been updated successfully').waitFor();

    const stored = await itemNamed(client, book.id, 'The harbour');
    assert.equal(stored.pov_character_id, mira.id);
    assert.equal(stored.scene_goal, 'Find the ferryman');
    assert.equal(stored.scene_status, 'idea');

    // The cast dialog offers everyone but the point of view; the added one is stored once.
    await panel.getByRole('button', { name: 'Add', exact: true }).click();
    const cast = page.getByRole('dialog', { name: 'Add Characters to Scene' });
    await cast.getByRole('checkbox', { name: 'Tobias' }).check();
    assert.equal(await cast.getByRole('checkbox', { name: 'Mira' }).count(), 0);
    await cast.getByRole('button', { name: 'Add Selected (1)' }).click();
    await cast.waitFor({ state: 'detached' });
    await panel.getByRole('button', { name: 'Remove Tobias' }).waitFor();
    const castRows = must(
      await client
        .from('book_scene_characters')
        .select('character_id')
        .eq('outline_item_id', scene.id),
    );
    assert.deepEqual(
      castRows.map((castRow) => castRow.character_id),
      [characters.find((character) => character.name === 'Tobias').id],
    );

    await page.reload();
    await panel.getByRole('heading', { name: 'The harbour' }).waitFor();
    await waitUntil(
      async () =>
        (await panel.getByLabel('POV Character').inputValue()) === mira.id ? true : undefined,
      'the stored point of view in the panel',
    );
  });
});

describe('the planner', () => {
  it('lists the plans with their item counts and opens a new plan’s planner', async () => {
    const { account, client, book } = await app.authorWithBook();
    await insertItems(client, [
      { book_id: book.id, item_type: 'chapter', title: 'One', order_index: 0 },
      { book_id: book.id, item_type: 'chapter', title: 'Two', order_index: 1 },
    ]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto('/app/planner');
    const card = page.getByRole('link', { name: 'The Glass Orchard' });
    await card.getByText('2 items').waitFor();
    await card.getByRole('button', { name: 'Open Plotweave' }).waitFor();

    await page.getByRole('button', { name: 'Create Plan' }).click();
    const dialog = page.getByRole('dialog', { name: 'Create New Plan' });
    await dialog.getByLabel('Title *').fill('Salt and Cedar');
    await dialog.getByRole('button', { name: 'Create Book' }).click();
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();
    const created = must(
      await client.from('books').select('id').eq('title', 'Salt and Cedar').single(),
    );
    assert.equal(new URL(page.url()).searchParams.get('bookId'), created.id);
    await page.getByRole('button', { name: 'Start Planning' }).click();
    await page.getByRole('heading', { name: 'Outline', exact: true }).waitFor();
  });

  it('finds commas, underscores and asterisks in the search only as typed, and opens the section', async () => {
    const { account, client, book } = await app.authorWithBook();
    await insertItems(client, [
      { book_id: book.id, item_type: 'chapter', title: 'Smith, John', order_index: 0 },
      { book_id: book.id, item_type: 'chapter', title: 'Smith John', order_index: 1 },
      { book_id: book.id, item_type: 'chapter', title: 'file_name', order_index: 2 },
      { book_id: book.id, item_type: 'chapter', title: 'fileXname', order_index: 3 },
      { book_id: book.id, item_type: 'chapter', title: 'Star*', order_index: 4 },
      { book_id: book.id, item_type: 'chapter', title: 'Starling', order_index: 5 },
    ]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}`);
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();

    await page.keyboard.press('Control+k');
    const dialog = page.getByRole('dialog', { name: 'Search Plotweave' });
    const input = dialog.getByLabel('Search');
    await input.fill('h');
    await dialog.getByText('Type at least 2 characters to search').waitFor();

    const resultsFor = async (typed) => {
      await input.fill(typed);
      const group = dialog.getByRole('heading', { name: /^Outline Items \(\d+\)$/ });
      await group.waitFor();
      await dialog.getByRole('status', { name: 'Searching' }).waitFor({ state: 'detached' });
      return dialog
        .locator('li button span.font-medium')
        .evaluateAll((spans) => spans.map((span) => span.textContent));
    };
    assert.deepEqual(await resultsFor('h, J'), ['Smith, John']);
    assert.deepEqual(await resultsFor('e_n'), ['file_name']);
    assert.deepEqual(await resultsFor('r*'), ['Star*']);
    await input.fill('(none)');
    await dialog.getByText('No results found for "(none)"').waitFor();

    await input.fill('e_n');
    await dialog.getByRole('button', { name: /file_name/ }).click();
    await dialog.waitFor({ state: 'detached' });
    const url = new URL(page.url());
    assert.equal(url.searchParams.get('section'), 'outline');
    assert.equal(url.searchParams.get('bookId'), book.id);
    await page.getByRole('heading', { name: 'Outline', exact: true }).waitFor();
  });

  it('offers a preset saved in one book only in that book', async () => {
    const { account, client, book } = await app.authorWithBook({ title: 'First Book' });
    const other = must(
      await client
        .from('books')
        .insert({ title: 'Second Book', book_type: 'fiction' })
        .select()
        .single(),
    );
    // The filters show over a cast, and offer the roles it holds.
    must(
      await client
        .from('book_characters')
        .insert([
          { book_id: book.id, name: 'Ada', role: 'Protagonist' },
          { book_id: book.id, name: 'Brom', role: 'Mentor' },
          { book_id: other.id, name: 'Cass', role: 'Protagonist' },
        ])
        .select(),
    );
    const page = await app.newPage();
    await signIn(page, account);

    await page.goto(`/app/planner?bookId=${book.id}&section=characters`);
    await page.getByLabel('Roles').selectOption({ label: 'Protagonist' });
    await page.getByRole('listitem', { name: 'Brom' }).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Presets' }).click();
    const dialog = page.getByRole('dialog', { name: 'Filter Presets' });
    await dialog.getByText('No saved presets yet.', { exact: false }).waitFor();
    await dialog.getByLabel('Preset name').fill('  Heroes  ');
    await dialog.getByLabel('Preset name').press('Enter');
    await dialog.getByRole('button', { name: /^Heroes/ }).waitFor();
    await dialog.getByText('Book-specific').waitFor();
    const stored = must(await client.from('planner_filter_presets').select('*'));
    assert.deepEqual(
      stored.map(({ name, book_id, section, filters }) => ({ name, book_id, section, filters })),
      [
        {
          name: 'Heroes',
          book_id: book.id,
          section: 'characters',
          filters: { role: 'Protagonist' },
        },
      ],
    );

    await page.goto(`/app/planner?bookId=${other.id}&section=characters`);
    await page.getByRole('button', { name: 'Presets' }).click();
    await page
      .getByRole('dialog', { name: 'Filter Presets' })
      .getByText('No saved presets yet.', { exact: false })
      .waitFor();

    // Back in the first book the preset sets the filter again.
    await page.goto(`/app/planner?bookId=${book.id}&section=characters`);
    await page.getByRole('button', { name: 'Presets' }).click();
    await page
      .getByRole('dialog', { name: 'Filter Presets' })
      .getByRole('button', { name: /^Heroes/ })
      .click();
    assert.equal(await page.getByLabel('Roles').inputValue(), 'Protagonist');
  });

  it('rewrites a section the book type does not have and sends a viewer to the editor', async () => {
    const { account, book } = await app.authorWithBook();
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}&section=thesis`);
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();
    await waitUntil(
      () => (new URL(page.url()).searchParams.get('section') === 'overview' ? true : undefined),
      'the section rewritten to overview',
    );

    const viewer = await app.createAccount({ onboarded: true });
    app.addCollaborator(book.id, viewer.id, 'viewer');
    const viewerPage = await app.newPage();
    await viewerPage.addInitScript(() =>
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
    );
    await signIn(viewerPage, viewer);
    await viewerPage.goto(`/app/planner?bookId=${book.id}&section=outline`);
    await waitForPath(viewerPage, `/app/book/${book.id}`);
    await viewerPage.getByText('Plotweave access is not available for your role').waitFor();
  });

  it('lets a co-author find the shared plan, read its outline and add to it', async () => {
    const { client, book } = await app.authorWithBook();
    await insertItems(client, [
      { book_id: book.id, item_type: 'chapter', title: 'The owner’s chapter', order_index: 0 },
    ]);
    const coAuthor = await app.createAccount({ onboarded: true });
    app.addCollaborator(book.id, coAuthor.id, 'co_author');
    const page = await app.newPage();
    await signIn(page, coAuthor);
    await page.goto('/app/planner');
    await page.getByRole('tab', { name: /Shared With Me/ }).click();
    await page.getByRole('link', { name: 'The Glass Orchard' }).click();
    await page.getByRole('heading', { name: 'Quick Actions' }).waitFor();

    await openOutline(page, book.id);
    await row(page, 'Chapter', 'The owner’s chapter').waitFor();
    await page.getByRole('button', { name: 'New Item' }).click();
    await createItem(page, { title: 'The co-author’s chapter' });
    await waitForStored(client, book.id, null, ['The owner’s chapter', 'The co-author’s chapter']);
  });

  it('exports the whole plan as DOCX and PDF holding the outline titles', async () => {
    const { account, client, book } = await app.authorWithBook();
    await insertItems(client, [
      { book_id: book.id, item_type: 'chapter', title: 'Lanterns at Dusk', order_index: 0 },
    ]);
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/planner?bookId=${book.id}`);

    const exportAs = async (formatLabel, extension) => {
      await page.getByRole('button', { name: 'Export All' }).click();
      const dialog = page.getByRole('dialog', { name: 'Export Complete Planner Data' });
      await dialog.getByRole('radio', { name: formatLabel }).check();
      const download = page.waitForEvent('download');
      await dialog.getByRole('button', { name: 'Export Planner Data' }).click();
      const saved = await download;
      const path = join(downloads, `${randomUUID()}.${extension}`);
      await saved.saveAs(path);
      await dialog.waitFor({ state: 'detached' });
      return path;
    };
    const pdf = await exportAs('PDF (Portable Document Format)', 'pdf');
    assert.match(execFileSync('pdftotext', [pdf, '-']).toString(), /Lanterns at Dusk/);
    await page.getByText('Complete planner data exported as PDF').waitFor();
    const docx = await exportAs('DOCX (Microsoft Word)', 'docx');
    assert.match(
      execFileSync('unzip', ['-p', docx, 'word/document.xml']).toString(),
      /Lanterns at Dusk/,
    );
  });
});
