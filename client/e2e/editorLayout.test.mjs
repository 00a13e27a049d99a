// Journeys through the editor screen's layout at a desktop and at a phone size: the screen fits
// the window, only its panes scroll, and its header and toolbar stay one tidy row.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { must, useLumeric } from './harness.mjs';

const app = useLumeric();

const longTitle = 'The Very Long Title of a Book About Rivers, Towns and the People Between';
const longText = `<p>${'The river ran wide and slow past the town. '.repeat(40)}</p>`.repeat(12);

/** An author whose book has one long section, opened at that section in a window of `size`. */
async function openLongSection(size) {
  const account = await app.createAccount({ onboarded: true });
  const owner = app.clientAs(account);
  const book = must(await owner.from('books').insert({ title: longTitle }).select().single());
  const chapter = must(
    await owner.from('chapters').insert({ book_id: book.id, title: 'Chapter 1' }).select().single(),
  );
  const section = must(
    await owner
      .from('sections')
      .insert({
        chapter_id: chapter.id,
        title: 'The Crossing of the Wide River at Dawn',
        content: { html: longText },
        order_index: 0,
      })
      .select()
      .single(),
  );
  const page = await app.newPage();
  await page.setViewportSize(size);
  await page.addInitScript(
    ({ bookId, sectionId }) => {
      globalThis.localStorage.setItem('lumeric_tour_completed_editor', '1');
      globalThis.localStorage.setItem(`last_section_${bookId}`, JSON.stringify(sectionId));
    },
    { bookId: book.id, sectionId: section.id },
  );
  await signIn(page, account);
  await page.goto(`/app/book/${book.id}`);
  await page.getByLabel('Section text').getByText('The river ran wide').first().waitFor();
  return page;
}

function overlaps(one, other) {
  return (
    one.x < other.x + other.width &&
    other.x < one.x + one.width &&
    one.y < other.y + other.height &&
    other.y < one.y + one.height
  );
}

const sizes = [
  { width: 1280, height: 850 },
  { width: 390, height: 844 },
];

describe('the editor screen layout', () => {
  for (const size of sizes) {
    it(`fits a ${size.width}×${size.height} window: only the text scrolls, header and footer stay`, async () => {
      const page = await openLongSection(size);
      const header = page.getByRole('banner').filter({ has: page.getByLabel('Back to books') });
      const footer = page.getByText(/^Today: /);

      const heights = await page.evaluate(() => ({
        page: globalThis.document.scrollingElement.scrollHeight,
        window: globalThis.innerHeight,
      }));
      assert.ok(heights.page <= heights.window, `page ${heights.page} > window ${heights.window}`);

      await page.getByLabel('Section text').hover();
      await page.mouse.wheel(0, 3000);
      await page.waitForFunction(() => {
        let pane = globalThis.document.querySelector('.section-text');
        while (pane !== null && globalThis.getComputedStyle(pane).overflowY !== 'auto') {
          pane = pane.parentElement;
        }
        return pane !== null && pane.scrollTop > 0;
      });
      assert.equal(await page.evaluate(() => globalThis.document.scrollingElement.scrollTop), 0);
      for (const kept of [header, footer, page.getByRole('toolbar', { name: 'Formatting' })]) {
        const box = await kept.boundingBox();
        assert.ok(box !== null && box.y >= 0 && box.y + box.height <= size.height);
      }
    });
  }

  it('keeps the phone header in one row without overlaps and the toolbar in one sideways-scrolling row', async () => {
    const page = await openLongSection({ width: 390, height: 844 });
    const header = page.getByRole('banner').filter({ has: page.getByLabel('Back to books') });
    const parts = [
      header.getByLabel('Back to books'),
      header.getByTitle('Rename book'),
      header.getByText(/words$/),
      header.getByRole('button', { name: 'Book actions' }),
    ];
    const boxes = await Promise.all(parts.map((part) => part.boundingBox()));
    for (const [index, box] of boxes.entries()) {
      assert.ok(box !== null && box.x >= 0 && box.x + box.width <= 390, `part ${index} in view`);
      for (const other of boxes.slice(index + 1)) {
        assert.ok(!overlaps(box, other), `part ${index} overlaps another`);
      }
    }
    // The title is cut with an ellipsis, not pushed under its neighbours.
    const title = header.getByTitle('Rename book');
    assert.ok(await title.evaluate((node) => node.scrollWidth > node.clientWidth));

    const toolbar = page.getByRole('toolbar', { name: 'Formatting' });
    const tops = await toolbar
      .getByRole('button')
      .evaluateAll((buttons) => buttons.map((button) => button.getBoundingClientRect().top));
    assert.equal(new Set(tops).size, 1, 'the toolbar wraps');
    assert.ok(await toolbar.evaluate((node) => node.scrollWidth > node.clientWidth));

    // A menu at the end of the row opens in full, not cut off by the row.
    await toolbar.evaluate((node) => node.scrollTo({ left: node.scrollWidth }));
    await toolbar.getByRole('button', { name: 'More Formatting' }).click();
    const menu = page.getByRole('menu', { name: 'More Formatting' });
    await menu.getByRole('menuitem', { name: 'Clear Formatting' }).click();
    await menu.waitFor({ state: 'detached' });

    // The section's actions are in a menu on a phone.
    await page.getByRole('button', { name: 'Section actions' }).click();
    await page.getByRole('menuitem', { name: 'Ready for Edit' }).waitFor();
  });
});
