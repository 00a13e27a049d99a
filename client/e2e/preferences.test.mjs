// Journeys through the preferences the page keeps for the person: the colour theme and the
// language, with its writing direction.
import { describe, it } from 'node:test';
import { signIn, submitSignIn } from './accountSteps.mjs';
import { useLumeric, waitForPath } from './harness.mjs';

const app = useLumeric();

describe('preferences', () => {
  it('keeps the theme chosen in the header across a reload', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await signIn(page, account);
    await page.locator('html.light').waitFor({ state: 'attached' });

    await page.getByRole('button', { name: 'Toggle theme' }).click();
    await page.locator('html.dark:not(.light)').waitFor({ state: 'attached' });
    await page.reload();
    await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
    await page.locator('html.dark:not(.light)').waitFor({ state: 'attached' });

    await page.getByRole('button', { name: 'Toggle theme' }).click();
    await page.locator('html.light:not(.dark)').waitFor({ state: 'attached' });
  });

  it('turns the page right to left in Arabic, and keeps it so after a reload', async () => {
    const account = await app.createAccount();
    const page = await app.newPage();
    await submitSignIn(page, account);
    await waitForPath(page, '/onboarding');
    await page.locator('html[dir="ltr"][lang="en"]').waitFor({ state: 'attached' });

    await page.getByRole('combobox', { name: 'Language' }).selectOption('ar');
    await page.locator('html[dir="rtl"][lang="ar"]').waitFor({ state: 'attached' });
    await page.getByText('الخطوة 1 من 5').waitFor();

    await page.reload();
    await page.getByText('الخطوة 1 من 5').waitFor();
    await page.locator('html[dir="rtl"][lang="ar"]').waitFor({ state: 'attached' });
  });
});
