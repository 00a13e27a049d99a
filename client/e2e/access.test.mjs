// Journeys through the shell's routing: who may open which address, and the page for an
// address that does not exist.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { URL } from 'node:url';
import { signIn } from './accountSteps.mjs';
import { useLumeric, waitForPath } from './harness.mjs';

const app = useLumeric();

describe('routing', () => {
  it('sends a signed-out visitor from /app/books to sign-in', async () => {
    const page = await app.newPage();
    await page.goto('/app/books');
    await waitForPath(page, '/login');
    await page.getByRole('heading', { name: 'Welcome Back' }).waitFor();
  });

  it('sends an author who is not an administrator from /admin/users to /app', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await signIn(page, account);

    await page.goto('/admin/users');
    await waitForPath(page, '/app');
    await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
  });

  it('shows The Lost Chapter at an unknown address, served by the fallback', async () => {
    const page = await app.newPage();
    const response = await page.goto('/no/such/chapter');
    assert.equal(response.status(), 200);
    await page.getByRole('heading', { name: 'The Lost Chapter' }).waitFor();
    assert.equal(new URL(page.url()).pathname, '/no/such/chapter');
    await page.getByRole('button', { name: 'Return Home' }).click();
    await waitForPath(page, '/login');
  });
});
