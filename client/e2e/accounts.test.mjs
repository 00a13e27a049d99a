// Journeys through the account screens: signing up and onboarding, signing out and in, the
// failures a person meets there, and a forgotten password replaced through the e-mailed link.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { URL } from 'node:url';
import {
  finishOnboarding,
  signIn,
  signOut,
  signUp,
  submitSignIn,
  submitSignUp,
} from './accountSteps.mjs';
import { uniqueEmail, useLumeric, waitForPath } from './harness.mjs';

const app = useLumeric();

describe('accounts', () => {
  it('signs a new author up, through the five onboarding steps, to the dashboard', async () => {
    const page = await app.newPage();
    const email = uniqueEmail();
    await signUp(page, { email, password: 'first-password-1' });
    await finishOnboarding(page, { name: 'Ada L.' });

    assert.equal(
      app.server.sql(`SELECT pen_name FROM profiles WHERE email = '${email}'`).trim(),
      'Ada L.',
    );
    // Onboarding is kept by the server, not only by this page: a reload stays on the dashboard.
    await page.reload();
    await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
    assert.equal(new URL(page.url()).pathname, '/app');
  });

  it('signs out, keeps the app closed, and signs in again', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await signIn(page, account);
    await signOut(page);
    await page.goto('/app');
    await waitForPath(page, '/login');

    await signIn(page, account);
  });

  it('answers a wrong password with its message and a way to create an account', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await submitSignIn(page, { email: account.email, password: 'not-the-password' });

    const alert = page.getByRole('alert').filter({ hasText: 'Unable to sign in' });
    await alert
      .getByText(
        "Check your email and password. If you're new to Lumeric, create an account to get started.",
      )
      .waitFor();
    assert.equal(new URL(page.url()).pathname, '/login');

    await alert.getByRole('link', { name: 'Create account' }).click();
    await waitForPath(page, '/signup');
    await page.getByRole('heading', { name: 'Welcome to Lumeric' }).waitFor();
    assert.equal(await page.getByLabel('Email', { exact: true }).inputValue(), account.email);
  });

  it('sends an existing address from sign-up to sign-in with it filled in', async () => {
    const account = await app.createAccount();
    const page = await app.newPage();
    await submitSignUp(page, { email: account.email, password: 'another-password-2' });

    await page.getByText('Account already exists').waitFor();
    await waitForPath(page, '/login');
    await page.getByRole('heading', { name: 'Welcome Back' }).waitFor();
    assert.equal(await page.getByLabel('Email', { exact: true }).inputValue(), account.email);
    // The existing account keeps its password.
    await page.getByLabel('Password', { exact: true }).fill(account.password);
    await page.getByRole('button', { name: 'Sign In' }).click();
    await waitForPath(page, '/onboarding');
  });

  it('replaces a forgotten password through the e-mailed link', async () => {
    const account = await app.createAccount({ onboarded: true });
    const page = await app.newPage();
    await page.goto('/login');
    await page.getByRole('link', { name: 'Forgot your password?' }).click();
    // Both screens have an Email field: fill this one only once it shows.
    await page.getByRole('heading', { name: 'Reset Your Password' }).waitFor();
    await page.getByLabel('Email', { exact: true }).fill(account.email);
    await page.getByRole('button', { name: 'Send Reset Link' }).click();
    await page.getByRole('heading', { name: 'Check Your Email' }).waitFor();

    const mail = await app.mailTo(account.email, /reset your lumeric password/i);
    assert.ok(mail.link, `the reset e-mail has a link: ${mail.text}`);
    await page.goto(mail.link);
    await page.getByRole('heading', { name: 'Set New Password' }).waitFor();
    await page.getByLabel('New Password', { exact: true }).fill('second-password-2');
    await page.getByLabel('Confirm Password', { exact: true }).fill('second-password-2');
    await page.getByRole('button', { name: 'Reset Password' }).click();
    await page.getByRole('heading', { name: 'Password Reset!' }).waitFor();
    await waitForPath(page, '/login');

    await submitSignIn(page, account);
    await page.getByRole('alert').filter({ hasText: 'Unable to sign in' }).waitFor();
    await signIn(page, { email: account.email, password: 'second-password-2' });
  });
});
