// A screen that fails while rendering: its own card takes its place and the layout around it
// keeps working.
import { describe, it } from 'node:test';
import { signIn } from './accountSteps.mjs';
import { useLumeric, waitForPath } from './harness.mjs';

const app = useLumeric();

describe('error boundaries', () => {
  it('a screen that throws shows the feature card while the layout around it still works', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await signIn(page, account);

    // A book whose title is not text makes the library's render throw.
    const books = (url) => url.pathname === '/rest/v1/books';
    await page.route(books, (route) =>
      route.request().method() === 'GET'
        ? route.fulfill({
            contentType: 'application/json',
            body: JSON.stringify([{ id: 'broken', user_id: account.id, title: { not: 'text' } }]),
          })
        : route.continue(),
    );
    await page.goto('/app/books');
    await page.getByRole('heading', { name: 'Something went wrong' }).waitFor();

    await page.getByRole('button', { name: 'Support & Feedback' }).click();
    await page.getByRole('dialog').waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await page.unroute(books);
    await page.getByRole('link', { name: 'Go to Dashboard' }).click();
    await waitForPath(page, '/app');
    await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
  });
});
