// The account steps journeys share, done the way a person does them: through the screens.
// Each step returns once the screen it leads to is showing.
import { waitForPath } from './harness.mjs';

/** Fills the sign-in form and submits it; the caller waits for where that leads. */
export async function submitSignIn(page, { email, password }) {
  await page.goto('/login');
  await page.getByLabel('Email', { exact: true }).fill(email);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign In' }).click();
}

/** Signs an account whose onboarding is done in, ending on the dashboard. */
export async function signIn(page, account) {
  await submitSignIn(page, account);
  await waitForPath(page, '/app');
  await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
}

/** Fills the sign-up form and submits it; the caller waits for where that leads. */
export async function submitSignUp(page, { email, password }) {
  await page.goto('/signup');
  await page.getByLabel('Email', { exact: true }).fill(email);
  await page.getByLabel('Create Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Create Account' }).click();
}

/** Makes a new account through the sign-up screen, ending on the first onboarding step. */
export async function signUp(page, account) {
  await submitSignUp(page, account);
  await waitForPath(page, '/onboarding');
  await page.getByText('Step 1 of 5').waitFor();
}

/**
 * Answers the five onboarding questions (one choice each, the last optional one too) and
 * finishes, ending on the dashboard. Each step is checked by its question before it is answered.
 */
export async function finishOnboarding(page, { name = 'Ada L.' } = {}) {
  const next = () => page.getByRole('button', { name: 'Next' }).click();
  const answer = async (step, question, role, choice) => {
    await page.getByText(`Step ${step} of 5`).waitFor();
    await page.getByRole('heading', { name: question }).waitFor();
    await page.getByRole(role, { name: choice }).click();
  };

  await page.getByRole('heading', { name: 'What should we call you?' }).waitFor();
  await page.getByLabel('Your Name').fill(name);
  await next();
  await answer(2, 'What brings you to Lumeric?', 'radio', "I'm starting my first book");
  await next();
  await answer(3, 'What are you writing?', 'radio', 'Fantasy');
  await next();
  await answer(4, 'Where are you in the process?', 'radio', 'First draft in progress');
  await next();
  await answer(5, 'How can Lumeric support you?', 'checkbox', 'Help me maintain motivation');
  await page.getByRole('button', { name: 'Finish Setup' }).click();
  await waitForPath(page, '/app');
  await page.getByRole('heading', { level: 2, name: 'Dashboard' }).waitFor();
}

/** Logs out through the navigation menu, ending on the sign-in screen. */
export async function signOut(page) {
  await page.getByRole('button', { name: 'Open menu' }).click();
  await page.getByRole('button', { name: 'Log Out' }).click();
  await waitForPath(page, '/login');
  await page.getByRole('heading', { name: 'Welcome Back' }).waitFor();
}
