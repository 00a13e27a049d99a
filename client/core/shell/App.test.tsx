import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FakeBackend, json, makeUser, storeSession } from '../testing/fakeBackend';
import { renderClient } from '../testing/renderClient';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

/** A backend where Ada has the given onboarding row and roles. */
function makeBackend(
  options: { onboarding?: { onboarding_complete: boolean }[]; roles?: { role: string }[] } = {},
) {
  return new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () =>
      json(options.onboarding ?? [{ onboarding_complete: true }]),
    )
    .on('GET', '/rest/v1/user_roles', () => json(options.roles ?? []));
}

describe('the route table and its guards', () => {
  it('sends a signed-out visitor of /app/books to the sign-in screen', async () => {
    await renderClient('/app/books', makeBackend());
    expect(await screen.findByText('Welcome Back')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/login');
  });

  it('sends a signed-in user without an onboarding row to /onboarding', async () => {
    storeSession(ada);
    await renderClient('/app/books', makeBackend({ onboarding: [] }));
    expect(await screen.findByText('Step 1 of 5')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/onboarding');
  });

  it('treats a refused onboarding read as not complete', async () => {
    storeSession(ada);
    const backend = new FakeBackend().on('GET', '/rest/v1/user_onboarding', () =>
      json({ code: '42501', message: 'permission denied', details: null, hint: null }, 403),
    );
    await renderClient('/app', backend);
    expect(await screen.findByText('Step 1 of 5')).toBeInTheDocument();
  });

  it('sends a user who completed onboarding from /onboarding to the dashboard', async () => {
    storeSession(ada);
    await renderClient('/onboarding', makeBackend());
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(window.location.pathname).toBe('/app');
  });

  it('lands a non-administrator opening /admin/users on /app', async () => {
    storeSession(ada);
    await renderClient('/admin/users', makeBackend());
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(window.location.pathname).toBe('/app');
  });

  it('shows an administration page to an administrator', async () => {
    storeSession(ada);
    await renderClient('/admin/users', makeBackend({ roles: [{ role: 'admin' }] }));
    expect(
      await screen.findByRole('heading', { level: 2, name: 'AdminUsers' }),
    ).toBeInTheDocument();
  });

  it('shows "The Lost Chapter" for an unknown path, with the way back for a signed-in user', async () => {
    storeSession(ada);
    await renderClient('/no/such/page', makeBackend());
    expect(await screen.findByText('The Lost Chapter')).toBeInTheDocument();
    expect(await screen.findByRole('link', { name: 'Return to Dashboard' })).toBeInTheDocument();
  });

  it.each(['/', '/app/book/b1'])(
    'shows only public author sites on a "sites." host, so %s is not found',
    async (path) => {
      storeSession(ada);
      await renderClient(path, makeBackend(), { publicSiteMode: true });
      expect(await screen.findByText('The Lost Chapter')).toBeInTheDocument();
    },
  );

  it('redirects the old entry points', async () => {
    await renderClient('/early-access', makeBackend());
    expect(await screen.findByText('Welcome to Lumeric')).toBeInTheDocument();
    expect(window.location.pathname).toBe('/signup');
  });
});

describe('the application frame', () => {
  it('switches the theme from the header and keeps the choice', async () => {
    storeSession(ada);
    await renderClient('/app', makeBackend());
    fireEvent.click(await screen.findByRole('button', { name: 'Toggle theme' }));
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(localStorage.getItem('riruzizere-theme')).toBe('dark');
    fireEvent.click(screen.getByRole('button', { name: 'Toggle theme' }));
    expect(document.documentElement.classList.contains('light')).toBe(true);
  });

  it('shows the service status in the footer only when a status page is configured', async () => {
    storeSession(ada);
    const probes: string[] = [];
    const backend = makeBackend().on('HEAD', '/status', (request) => {
      probes.push(request.method);
      return new Response(null, { status: 200 });
    });
    const view = await renderClient('/app', backend, {
      settings: { statusPageUrl: 'http://127.0.0.1:54321/status' },
    });
    expect(await screen.findByText('Systems Online')).toBeInTheDocument();
    expect(probes).toEqual(['HEAD']);
    view.unmount();

    await renderClient('/app', makeBackend());
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(screen.queryByText(/Checking|Systems/)).not.toBeInTheDocument();
  });

  it('highlights the current destination in the navigation menu', async () => {
    storeSession(ada);
    await renderClient('/app/community/post/p1', makeBackend());
    fireEvent.click(await screen.findByRole('button', { name: 'Open menu' }));
    expect(await screen.findByRole('button', { name: 'Commons' })).toHaveAttribute(
      'aria-current',
      'page',
    );
    expect(screen.getByRole('button', { name: 'Dashboard' })).not.toHaveAttribute('aria-current');
    fireEvent.click(screen.getByRole('button', { name: 'Manuscript' }));
    await waitFor(() => expect(window.location.pathname).toBe('/app/books'));
    expect(screen.queryByRole('dialog', { name: 'Menu' })).not.toBeInTheDocument();
  });
});
