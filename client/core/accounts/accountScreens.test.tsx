import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { authError, FakeBackend, json, makeSession, makeUser } from '../testing/fakeBackend';
import { renderClient } from '../testing/renderClient';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

async function fillIn(label: string, value: string) {
  fireEvent.change(await screen.findByLabelText(label), { target: { value } });
}

describe('sign-in screen', () => {
  it('explains a wrong password and carries the e-mail over to "Create account"', async () => {
    const backend = new FakeBackend().on('POST', '/auth/v1/token', () =>
      authError(400, 'invalid_credentials', 'Invalid login credentials'),
    );
    await renderClient('/login', backend);
    await fillIn('Email', 'ada@example.test');
    await fillIn('Password', 'wrong-password');
    fireEvent.click(screen.getByRole('button', { name: 'Sign In' }));

    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent('Unable to sign in');
    expect(alert).toHaveTextContent(
      "Check your email and password. If you're new to Lumeric, create an account to get started.",
    );
    fireEvent.click(screen.getByRole('link', { name: 'Create account' }));
    expect(await screen.findByText('Welcome to Lumeric')).toBeInTheDocument();
    expect(screen.getByLabelText('Email')).toHaveValue('ada@example.test');
  });

  it('signs in, greets the user and continues at /app', async () => {
    const backend = new FakeBackend()
      .on('POST', '/auth/v1/token', () => json(makeSession(ada)))
      .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
      .on('GET', '/rest/v1/user_roles', () => json([]));
    await renderClient('/login', backend);
    await fillIn('Email', 'ada@example.test');
    await fillIn('Password', 'correct-horse');
    fireEvent.click(screen.getByRole('button', { name: 'Sign In' }));

    expect(await screen.findByText('Welcome back!')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(backend.requestsTo('POST', '/auth/v1/token')[0]?.body).toMatchObject({
      email: 'ada@example.test',
      password: 'correct-horse',
    });
  });
});

describe('sign-up screen', () => {
  it('sends an e-mail that already has an account to sign-in with the e-mail filled in', async () => {
    const backend = new FakeBackend().on('POST', '/auth/v1/signup', () =>
      json({
        ...makeUser('11111111-1111-4111-8111-111111111111', 'ada@example.test'),
        identities: [],
      }),
    );
    await renderClient('/signup', backend);
    await fillIn('Email', 'ada@example.test');
    await fillIn('Create Password', 'secret1');
    fireEvent.click(screen.getByRole('button', { name: 'Create Account' }));

    expect(await screen.findByText('Account already exists')).toBeInTheDocument();
    expect(await screen.findByText('Welcome Back')).toBeInTheDocument();
    expect(screen.getByLabelText('Email')).toHaveValue('ada@example.test');
  });

  it('asks to confirm the e-mail when the service answers without a session', async () => {
    const backend = new FakeBackend().on('POST', '/auth/v1/signup', () =>
      json(makeUser('u-new', 'new@example.test')),
    );
    await renderClient('/signup', backend);
    await fillIn('Email', 'new@example.test');
    await fillIn('Create Password', 'secret1');
    fireEvent.click(screen.getByRole('button', { name: 'Create Account' }));
    expect(await screen.findByText('Check your inbox')).toBeInTheDocument();
  });

  it('creates the account, sends the welcome e-mail and continues at onboarding', async () => {
    const backend = new FakeBackend()
      .on('POST', '/auth/v1/signup', () => json(makeSession(ada)))
      .on('GET', '/rest/v1/email_flow_settings', () => json([]))
      .on('GET', '/rest/v1/profiles', () => json([{ pen_name: null, full_name: null }]))
      .on('POST', '/functions/v1/send-email', () => json({ ok: true }))
      .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: false }]));
    await renderClient('/signup', backend);
    await fillIn('Email', 'ada@example.test');
    await fillIn('Create Password', 'secret1');
    fireEvent.click(screen.getByRole('button', { name: 'Create Account' }));

    expect(await screen.findByText('Step 1 of 5')).toBeInTheDocument();
    expect(backend.requestsTo('POST', '/functions/v1/send-email')[0]?.body).toEqual({
      to: 'ada@example.test',
      templateSlug: 'welcome',
      variables: { user_name: 'there' },
    });
  });
});

describe('forgotten-password screen', () => {
  it('shows the same confirmation when the service refuses the address', async () => {
    const backend = new FakeBackend().on('POST', '/auth/v1/recover', () =>
      authError(400, 'validation_failed', 'Unable to validate email address'),
    );
    await renderClient('/forgot-password', backend);
    await fillIn('Email', '  Nobody@Example.test ');
    fireEvent.click(screen.getByRole('button', { name: 'Send Reset Link' }));

    expect(await screen.findByText('Check Your Email')).toBeInTheDocument();
    const request = backend.requestsTo('POST', '/auth/v1/recover')[0];
    expect(request?.body).toMatchObject({ email: 'nobody@example.test' });
    expect(request?.query.get('redirect_to')).toBe(`${window.location.origin}/reset-password`);
  });
});

describe('new-password screen', () => {
  it('calls a link without a session expired after two seconds', async () => {
    await renderClient('/reset-password', new FakeBackend());
    expect(await screen.findByText('Verifying your reset link...')).toBeInTheDocument();
    expect(
      await screen.findByText('This reset link has expired or is invalid.'),
    ).toBeInTheDocument();
  });

  it('changes the password of the recovery session, then signs out', async () => {
    localStorage.setItem('sb-127-auth-token', JSON.stringify(makeSession(ada)));
    const backend = new FakeBackend().on('PUT', '/auth/v1/user', () => json(ada));
    await renderClient('/reset-password', backend);
    await fillIn('New Password', 'Abcdef1!');
    expect(await screen.findByText('Strong')).toBeInTheDocument();
    await fillIn('Confirm Password', 'Abcdef1?');
    expect(screen.getByText('Passwords do not match')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Reset Password' })).toBeDisabled();
    await fillIn('Confirm Password', 'Abcdef1!');
    fireEvent.click(screen.getByRole('button', { name: 'Reset Password' }));

    expect(await screen.findByText('Password Reset!')).toBeInTheDocument();
    expect(backend.requestsTo('PUT', '/auth/v1/user')[0]?.body).toMatchObject({
      password: 'Abcdef1!',
    });
    await waitFor(() => expect(backend.requestsTo('POST', '/auth/v1/logout')).toHaveLength(1));
  });
});
