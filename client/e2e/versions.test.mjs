// Journeys through a section's history: a version saved, the text changed, the two compared
// with the change marked, one paragraph taken back through the editor and saved like any edit;
// a restore that cannot first keep the current text leaves it alone and says so; and the
// history panel at a desktop and a phone size, light and dark, right to left.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import process from 'node:process';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric, waitUntil } from './harness.mjs';

const app = useLumeric();

const paragraphs = ['The first light came.', 'She walked to the river.', 'The town slept on.'];

/** An author with one section of `texts` as paragraphs, signed in and shown the section. */
async function openSection({ texts = paragraphs, size, before } = {}) {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(await owner.from('books').insert({ title: 'The River' }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  const html = texts.map((text) => `<p>${text}</p>`).join('');
  const section = must(
    await owner
      .from('sections')
      .insert({ chapter_id: chapter.id, title: 'Morning', content: { html }, order_index: 0 })
      .select()
      .single(),
  );
  const page = await app.newPage();
  if (size) await page.setViewportSize(size);
  await page.addInitScript(
    ({ bookId, sectionId }) => {
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1');
      globalThis.localStorage.setItem(`last_section_${bookId}`, JSON.stringify(sectionId));
    },
    { bookId: book.id, sectionId: section.id },
  );
  if (before) await page.addInitScript(before);
  await signIn(page, account);
  await page.goto(`/app/book/${book.id}`);
  const text = page.getByLabel('Section text');
  await text.getByText(texts[0]).waitFor();
  const storedHtml = async () =>
    must(await owner.from('sections').select('content').eq('id', section.id).single()).content.html;
  const versions = async () =>
    must(
      await owner
        .from('section_versions')
        .select('content,snapshot_type,version_type')
        .eq('section_id', section.id)
        .order('created_at', { ascending: false }),
    );
  return { page, text, owner, section, storedHtml, versions };
}

/** Replaces the words of the paragraph reading `from` with `to`, as an author types. */
async function retype(page, text, from, to) {
  await text.getByText(from).click();
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+End');
  await page.keyboard.type(to);
}

async function saved(page) {
  await page.getByRole('status').filter({ hasText: 'Saved' }).first().waitFor();
}

describe('section history', () => {
  it('saves a version, marks a changed sentence, and restores one paragraph of it', async () => {
    const { page, text, storedHtml, versions } = await openSection();
    await text.getByText('The town slept on.').click();
    await page.keyboard.press('End');
    await page.keyboard.type(' Birds sang.');
    await saved(page);

    await page.getByRole('button', { name: 'Save Version' }).click();
    await page.getByText('Manual snapshot created successfully').waitFor();
    await waitUntil(
      async () => ((await versions()).some((v) => v.snapshot_type === 'manual') ? true : undefined),
      'the manual version',
    );

    await retype(page, text, 'She walked to the river.', 'She ran to the sea.');
    await retype(page, text, 'The town slept on. Birds sang.', 'The town woke up.');
    await waitUntil(
      async () => ((await storedHtml()).includes('The town woke up.') ? true : undefined),
      'the changed text on the server',
    );

    await page.getByRole('button', { name: 'History' }).click();
    const dialog = page.getByRole('dialog', { name: 'Version History' });
    await dialog.getByRole('button', { name: /Manual/ }).click();
    const changed = dialog.locator('[data-change]').filter({ hasText: 'ran' });
    await changed.locator('del', { hasText: 'walked' }).waitFor();
    await changed.locator('ins', { hasText: 'ran' }).waitFor();
    await changed.locator('del', { hasText: 'river' }).waitFor();
    await changed.locator('ins', { hasText: 'sea' }).waitFor();
    // The unchanged first paragraph is shown unmarked beside the change.
    assert.equal(await dialog.locator('del, ins').filter({ hasText: 'first light' }).count(), 0);

    await changed
      .locator('xpath=..')
      .getByRole('button', { name: 'Restore this paragraph' })
      .click();
    await page.getByText('The chosen text is back in the section.').waitFor();
    await text.getByText('She walked to the river.').waitFor();
    // The comparison now shows only the paragraph left changed.
    await dialog.locator('[data-change]').filter({ hasText: 'woke' }).waitFor();
    assert.equal(await dialog.locator('[data-change]').filter({ hasText: 'ran' }).count(), 0);

    const expected =
      '<p>The first light came.</p><p>She walked to the river.</p><p>The town woke up.</p>';
    await waitUntil(
      async () => ((await storedHtml()) === expected ? true : undefined),
      'the restored paragraph on the server',
    );
    // The text before the restore was kept first.
    assert.ok(
      (await versions()).some((v) => v.content?.html.includes('She ran to the sea.')),
      'the text before the restore is a version',
    );

    await page.reload();
    for (const line of ['The first light came.', 'She walked to the river.', 'The town woke up.']) {
      await text.getByText(line).waitFor();
    }
    assert.equal(await text.getByText('She ran to the sea.').count(), 0);
  });

  it('restores a whole version only after keeping the current text, else leaves it and says so', async () => {
    const { page, text, owner, section, storedHtml, versions } = await openSection();
    must(
      await owner.from('section_versions').insert({
        section_id: section.id,
        content: { html: '<p>An older morning.</p>' },
        word_count: 3,
        snapshot_type: 'manual',
      }),
    );
    const before = await storedHtml();

    // The service refuses to store the snapshot of the current text.
    const refuse = (route) =>
      route.request().method() === 'POST'
        ? route.fulfill({ status: 503, body: '{"message":"unavailable"}' })
        : route.continue();
    // A history that cannot be read says so and offers to try again; it is never shown empty.
    const failRead = (route) =>
      route.request().method() === 'GET'
        ? route.fulfill({ status: 400, body: '{"message":"the database is busy"}' })
        : route.continue();
    await page.route('**/rest/v1/section_versions*', failRead);
    await page.getByRole('button', { name: 'History' }).click();
    const dialog = page.getByRole('dialog', { name: 'Version History' });
    await dialog.getByText('Error loading versions').waitFor();
    assert.equal(await dialog.getByText('No versions saved yet').count(), 0);
    await page.unroute('**/rest/v1/section_versions*', failRead);
    await page.route('**/rest/v1/section_versions*', refuse);
    await dialog.getByRole('button', { name: 'Retry' }).click();
    await dialog.getByRole('button', { name: /Manual/ }).click();
    await dialog.getByRole('button', { name: 'Restore', exact: true }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Restore this version?' });
    await confirm.getByText('Your current content will be saved as a new version').waitFor();
    await confirm.getByRole('button', { name: 'Restore' }).click();
    await page.getByText('Nothing was restored').waitFor();
    await text.getByText('She walked to the river.').waitFor();
    assert.equal(await text.getByText('An older morning.').count(), 0);
    assert.equal(await storedHtml(), before);
    assert.equal((await versions()).length, 1);

    // Once the snapshot can be stored, the restore goes ahead.
    await page.unroute('**/rest/v1/section_versions*', refuse);
    await dialog.getByRole('button', { name: 'Restore', exact: true }).click();
    await confirm.getByRole('button', { name: 'Restore' }).click();
    await page.getByText('Previous version has been restored successfully.').waitFor();
    await text.getByText('An older morning.').waitFor();
    // The restored version starts the undo history afresh: undo does not bring the old text back.
    await text.click();
    await page.keyboard.press('Control+z');
    await text.getByText('An older morning.').waitFor();
    assert.equal(await text.getByText('She walked to the river.').count(), 0);
    await waitUntil(
      async () => ((await storedHtml()) === '<p>An older morning.</p>' ? true : undefined),
      'the restored version on the server',
    );
    const kept = await versions();
    assert.equal(kept[0].snapshot_type, 'manual');
    assert.equal(kept[0].content.html, before);
  });

  const looks = [
    { size: { width: 1280, height: 850 }, theme: 'light', language: 'en' },
    { size: { width: 390, height: 844 }, theme: 'dark', language: 'ar' },
  ];
  for (const look of looks) {
    it(`shows the history at ${look.size.width}×${look.size.height}, ${look.theme}, ${look.language}`, async () => {
      const { page, owner, section } = await openSection({
        size: look.size,
        texts: ['في الصباح خرجت إلى النهر.', 'كانت المدينة نائمة.'],
        before:
          `localStorage.setItem('riruzizere-theme', '${look.theme}');` +
          `localStorage.setItem('lumeric_language', '${look.language}');`,
      });
      for (const [html, type, versionType] of [
        ['<p>في الصباح خرجت إلى البحر.</p><p>كانت المدينة نائمة.</p>', 'manual', null],
        ['<p>نص آخر كتبه محرر.</p>', 'auto', 'replaced'],
      ]) {
        must(
          await owner.from('section_versions').insert({
            section_id: section.id,
            content: { html },
            word_count: 5,
            snapshot_type: type,
            version_type: versionType,
          }),
        );
      }
      const narrow = look.size.width < 640;
      const shots = process.env.LUMERIC_SHOTS;
      const size = `${look.size.width}-${look.theme}`;
      if (shots) await page.screenshot({ path: `${shots}/history-${size}-editor.png` });
      if (narrow) await page.getByRole('button', { name: 'Section actions' }).click();
      await page.getByRole(narrow ? 'menuitem' : 'button', { name: 'History' }).click();
      const dialog = page.getByRole('dialog', { name: 'Version History' });
      await dialog.getByText('then one a week').waitFor();
      await dialog.getByText('Replaced by a newer save').waitFor();
      await dialog.getByRole('button', { name: /Manual/ }).click();
      await dialog.locator('ins', { hasText: 'النهر' }).waitFor();
      const box = await dialog.boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= look.size.width, 'the dialog fits the width');
      const overflow = await dialog.evaluate((node) =>
        [...node.querySelectorAll('*')].some(
          (child) =>
            child.scrollWidth > child.clientWidth + 1 &&
            globalThis.getComputedStyle(child).overflowX !== 'visible',
        ),
      );
      assert.equal(overflow, false, 'nothing in the dialog scrolls sideways');
      if (shots) await page.screenshot({ path: `${shots}/history-${size}-compared.png` });
      if (narrow) {
        await dialog.getByRole('button', { name: 'All versions' }).click();
        await dialog.getByRole('list', { name: 'Versions' }).waitFor();
      }
      if (shots) await page.screenshot({ path: `${shots}/history-${size}-list.png` });
    });
  }
});
