// Journeys through the section editor: text typed reaches the backend service, also when the
// connection drops while writing.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { setTimeout as pause } from 'node:timers/promises';
import { URL } from 'node:url';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitForPath, waitUntil } from './harness.mjs';

const app = useLumeric();

/** The count a section's row holds for `html`, as the editor would have stored it. */
function wordsOf(html) {
  return html
    .replace(/<[^>]*>/g, ' ')
    .split(/\s+/)
    .filter(Boolean).length;
}

/**
 * An onboarded author with one book, one chapter and its sections of text: "Opening" first, then
 * one for each of `more` ({title, html}) in order.
 */
async function authorWithSection({ more = [] } = {}) {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(await owner.from('books').insert({ title: 'The Long Road' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  const insertSection = async ({ title, html }, index) =>
    must(
      await owner
        .from('sections')
        .insert({
          chapter_id: chapter.id,
          title,
          content: { html },
          word_count: wordsOf(html),
          order_index: index,
        })
        .select()
        .single(),
    );
  const section = await insertSection({ title: 'Opening', html: '<p>It began.</p>' }, 0);
  const others = [];
  for (const [index, next] of more.entries()) others.push(await insertSection(next, index + 1));
  const storedHtml = async (id = section.id) =>
    must(await owner.from('sections').select('content').eq('id', id).single()).content.html;
  /** Waits until the service holds `html` for the section. */
  const stored = (html, id = section.id, limitMs = undefined) =>
    waitUntil(
      async () => ((await storedHtml(id)) === html ? true : undefined),
      `${html} on the server`,
      { limitMs },
    );
  return { account, owner, book, section, others, storedHtml, stored };
}

/** Opens the book for a signed-in author and puts the cursor at the end of the open section. */
async function showBook(page, book, firstText = 'It began.') {
  await page.goto(`/app/book/${book.id}`);
  const text = page.getByLabel('Section text');
  await text.getByText(firstText).waitFor();
  await text.click();
  await page.keyboard.press('End');
  return text;
}

async function openBook(page, account, book) {
  // The first-book tour would cover the text these journeys type into.
  await page.addInitScript(() =>
    globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1'),
  );
  await signIn(page, account);
  return showBook(page, book);
}

/** A book with a section, and a page signed in as an account that may only read it. */
async function viewerSignedIn() {
  const { book } = await authorWithSection();
  const viewer = await app.createAccount({ onboarded: true });
  app.addCollaborator(book.id, viewer.id, 'viewer');
  const page = await app.newPage();
  await signIn(page, viewer);
  return { book, page };
}

/** The draft this page's machine holds of a section, or null. */
async function draftOf(page, sectionId) {
  const draft = await page.evaluate(
    (id) => globalThis.localStorage.getItem(`draft_section_${id}`),
    sectionId,
  );
  return draft === null ? null : JSON.parse(draft);
}

/** The header's word about saving, whatever it says. */
function saveLabel(page) {
  return page.getByRole('status').filter({ hasText: /^(Saving\.\.\.|Saved)$/ });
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
      await owner
        .from('section_versions')
        .select('content,version_type')
        .eq('section_id', section.id),
    );
    // Marked as replaced text, which the history shows as such and the thinning keeps.
    assert.deepEqual(
      versions.map((version) => [version.content.html, version.version_type]),
      [['<p>Their version.</p>', 'replaced']],
    );
  });

  it('tours a first book once: closing the tour keeps it from coming back', async () => {
    const { account, book } = await authorWithSection();
    const page = await app.newPage();
    await signIn(page, account);
    await page.goto(`/app/book/${book.id}`);
    await page.getByText('Your Book Structure').waitFor();
    await page.getByRole('button', { name: /Next/ }).click();
    await page.getByText('Build Your Outline').waitFor();
    await page.getByRole('button', { name: 'Close' }).click();
    await waitUntil(
      () =>
        page.evaluate(
          () => globalThis.localStorage.getItem('lumeric_tour_completed_editor') ?? undefined,
        ),
      'the tour marked as done',
    );
  });
  it('sends one update once the author stops typing, saying "Saving...", "Saved", then nothing', async () => {
    const { account, book, stored } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);
    const updates = [];
    page.on('request', (request) => {
      const { pathname } = new URL(request.url());
      if (request.method() === 'PATCH' && pathname === '/rest/v1/sections') updates.push(request);
    });
    // The update waits until "Saving..." was seen, so a quick server cannot hide the label.
    let releaseUpdate;
    const updateReleased = new Promise((resolve) => {
      releaseUpdate = resolve;
    });
    await page.route(
      (url) => url.pathname === '/rest/v1/sections',
      async (route) => {
        if (route.request().method() === 'PATCH') await updateReleased;
        await route.continue();
      },
    );

    await page.keyboard.type(' Then the rain came.');
    await saveLabel(page).filter({ hasText: 'Saving...' }).waitFor();
    releaseUpdate();
    await saveLabel(page).filter({ hasText: 'Saved' }).waitFor();
    await saveLabel(page).waitFor({ state: 'detached' });
    await stored('<p>It began. Then the rain came.</p>');
    assert.equal(updates.length, 1);
  });

  it('saves both sections when the author switches to another before the pause is over', async () => {
    const crossing = { title: 'Crossing', html: '<p>The river.</p>' };
    const { account, book, others, stored } = await authorWithSection({ more: [crossing] });
    const page = await app.newPage();
    await openBook(page, account, book);

    await page.keyboard.type(' Then the rain came.');
    await page.getByRole('button', { name: 'Crossing', exact: true }).click();
    const text = page.getByLabel('Section text');
    await text.getByText('The river.').waitFor();
    await text.click();
    await page.keyboard.press('End');
    await page.keyboard.type(' It was wide.');

    await stored('<p>It began. Then the rain came.</p>');
    await stored('<p>The river. It was wide.</p>', others[0].id);
  });

  it('delivers text typed while the server was down once it is back, the author doing nothing', async () => {
    const { account, book, stored } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);

    await page.keyboard.type(' Before the crash.');
    await app.server.restart(async () => {
      await page.keyboard.type(' During it.');
      await page.getByText('Saved locally (Offline)').waitFor();
    });
    // The retry after a failed connection comes on its own clock, not at once.
    await stored('<p>It began. Before the crash. During it.</p>', undefined, 40_000);
  });

  it('keeps text left on the machine that the server has since overtaken as a version, not offering it', async () => {
    const { account, owner, book, section } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);
    await page.context().setOffline(true);
    await page.keyboard.type(' Written on the train.');
    await page.getByText('Saved locally (Offline)').waitFor();
    const context = page.context();
    await page.close();
    await context.setOffline(false);
    must(
      await owner
        .from('sections')
        .update({ content: { html: '<p>From the desk.</p>' } })
        .eq('id', section.id)
        .select('id'),
    );

    const again = await context.newPage();
    await again.goto(`/app/book/${book.id}`);
    await again.getByLabel('Section text').getByText('From the desk.').waitFor();
    await waitUntil(async () => {
      const versions = must(
        await owner.from('section_versions').select('content').eq('section_id', section.id),
      );
      return versions.some((version) => version.content.html.includes('on the train'))
        ? true
        : undefined;
    }, 'the overtaken text among the versions');
    assert.equal(await again.getByRole('alert').filter({ hasText: 'never saved' }).count(), 0);
    assert.equal(await draftOf(again, section.id), null);
  });

  it('writes nothing when a section is only opened, so a reload right after offers nothing', async () => {
    const { account, owner, book, section, others } = await authorWithSection({
      more: [{ title: 'Empty', html: '' }],
    });
    const updatedAt = async (id) =>
      must(await owner.from('sections').select('updated_at').eq('id', id).single()).updated_at;
    const before = [await updatedAt(section.id), await updatedAt(others[0].id)];
    const page = await app.newPage();
    await openBook(page, account, book);

    for (const [id, title] of [
      [others[0].id, 'Empty'],
      [section.id, 'Opening'],
    ]) {
      await page.getByRole('complementary', { name: 'Structure' }).getByText(title).click();
      await waitUntil(
        async () =>
          (await page.getByLabel('Section title').inputValue()) === title ? true : undefined,
        `${title} open`,
      );
      // Past the draft's delay, within the save's.
      await pause(1_500);
      assert.equal(await draftOf(page, id), null, `no draft of ${title}`);
    }
    await page.reload();
    await page.getByLabel('Section text').getByText('It began.').waitFor();
    await pause(3_500);
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.deepEqual([await updatedAt(section.id), await updatedAt(others[0].id)], before);
  });

  it('offers text typed but not saved before a reload, saying it is newer and what differs', async () => {
    const { account, book, section, stored } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);
    // The next start would deliver the left text before the section opens; held back, the
    // section opens first and must offer it.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    const startRead = (url) =>
      url.pathname === '/rest/v1/sections' &&
      url.searchParams.get('select') === 'content,updated_at';
    await page.route(startRead, async (route) => {
      await held;
      await route.continue();
    });

    await page.keyboard.type(' Then the rain came.');
    await page.reload();
    const offer = page.getByRole('alert').filter({ hasText: 'newer text of this section' });
    await offer.getByLabel('Text on this device').getByText('Then the rain came.').waitFor();
    assert.match(await offer.innerText(), /the saved text is from/);
    await offer.getByRole('button', { name: 'Restore' }).click();
    await page.getByLabel('Section text').getByText('It began. Then the rain came.').waitFor();
    release();
    await stored('<p>It began. Then the rain came.</p>');
    assert.equal(await draftOf(page, section.id), null);
  });

  it('sends text an earlier run left unsent once the author is signed in, no editor opened', async () => {
    const { account, section, stored } = await authorWithSection();
    const page = await app.newPage();
    await signIn(page, account);
    await page.evaluate(
      ({ id, baseUpdatedAt }) => {
        const draft = {
          content: '<p>It began. Left unsent.</p>',
          timestamp: Date.now(),
          baseUpdatedAt,
        };
        globalThis.localStorage.setItem(`draft_section_${id}`, JSON.stringify(draft));
        globalThis.localStorage.setItem('draft_section_ids', JSON.stringify([id]));
      },
      { id: section.id, baseUpdatedAt: section.updated_at },
    );

    await page.reload();
    await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
    await stored('<p>It began. Left unsent.</p>');
    assert.equal(new URL(page.url()).pathname, '/app');
    await waitUntil(
      () =>
        page.evaluate(() =>
          globalThis.localStorage.getItem('draft_section_ids') === '[]' ? true : undefined,
        ),
      'the delivered draft gone from the machine',
    );
  });
});

describe('the editor screen', () => {
  it('shows one count for a section in its header, its row and every total, typed and saved', async () => {
    const { account, book } = await authorWithSection();
    const page = await app.newPage();
    await openBook(page, account, book);
    const tree = page.getByRole('complementary', { name: 'Structure' });
    // The book's header, the section's header and the chapter's row; without a target each
    // reads the count alone.
    const agreeOn = (count) =>
      waitUntil(async () => {
        const figures = await page.getByText(`${count} words`, { exact: true }).count();
        const row = await tree.getByText(`${count}`, { exact: true }).count();
        return figures === 3 && row === 1 ? true : undefined;
      }, `every count at ${count}`);

    await agreeOn(2);
    await page.keyboard.type(' Then the rain came.');
    await agreeOn(6);
    await page.getByRole('status').filter({ hasText: 'Saved' }).waitFor();
    await page.keyboard.type(' Hard.');
    await agreeOn(7);
    await page.getByRole('status').filter({ hasText: 'Saved' }).waitFor();
    await agreeOn(7);
    assert.equal(await page.getByText(/ \/ 0 words/).count(), 0);
  });

  it('reads the count alone on a phone, not in thousands', async () => {
    const { account, book, section } = await authorWithSection();
    const page = await app.newPage();
    await page.setViewportSize({ width: 390, height: 844 });
    // A phone shows one pane; the section to open is the one the author had open last.
    await page.addInitScript(
      ({ key, id }) => globalThis.localStorage.setItem(key, JSON.stringify(id)),
      { key: `last_section_${book.id}`, id: section.id },
    );
    await openBook(page, account, book);

    await page.getByRole('banner').first().getByText('2 words', { exact: true }).waitFor();
    assert.equal(await page.getByText(/0k/).count(), 0);
  });

  it('hides everything but the text in focus mode, and brings it back', async () => {
    const { account, book } = await authorWithSection();
    const page = await app.newPage();
    const text = await openBook(page, account, book);
    const chrome = [
      page.getByLabel('Section title'),
      page.getByRole('complementary', { name: 'Structure' }),
      page.getByRole('button', { name: 'Bold' }),
      page.getByText(/^Today: /),
    ];

    await page.getByRole('button', { name: 'Enter focus mode (Ctrl+Shift+F)' }).click();
    for (const part of chrome) await part.waitFor({ state: 'detached' });
    await text.getByText('It began.').waitFor();

    await page.keyboard.press('Control+Shift+F');
    for (const part of chrome) await part.waitFor();
  });

  it('sends a viewer of the book to the reader', async () => {
    const { book, page } = await viewerSignedIn();

    await page.goto(`/app/book/${book.id}`);
    await waitForPath(page, `/app/read/${book.id}`);
  });

  it('shows a viewer the book read-only, never a placeholder', async () => {
    const { book, page } = await viewerSignedIn();

    await page.goto('/app/books');
    await page.getByRole('tab', { name: 'Shared With Me (1)' }).click();
    await page.getByRole('button', { name: 'Read Book' }).click();
    await waitForPath(page, `/app/read/${book.id}`);
    const text = page.getByLabel('Section text');
    await text.getByText('It began.').waitFor();
    await page.getByText('Read only', { exact: true }).waitFor();
    assert.equal(await text.getAttribute('contenteditable'), 'false');
    const tree = page.getByRole('complementary', { name: 'Structure' });
    assert.equal(await tree.getByRole('button', { name: 'Add Chapter' }).count(), 0);
    assert.equal(await page.getByText(/not available yet/).count(), 0);
  });

  it('opens the section the author had open last when the book opens again', async () => {
    const crossing = { title: 'Crossing', html: '<p>The river.</p>' };
    const { account, book } = await authorWithSection({ more: [crossing] });
    const page = await app.newPage();
    await openBook(page, account, book);
    await page.getByRole('button', { name: 'Crossing', exact: true }).click();
    await page.getByLabel('Section text').getByText('The river.').waitFor();

    await page.goto('/app');
    await showBook(page, book, 'The river.');
    const current = page.getByRole('button', { name: 'Crossing', exact: true });
    assert.equal(await current.getAttribute('aria-current'), 'true');
  });
});
