import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FakeBackend, json, makeUser, storeSession } from '../testing/fakeBackend';
import { renderClient } from '../testing/renderClient';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

/** A backend that keeps Ada's onboarding row, starting without one, and her profile. */
function makeStatefulBackend() {
  let onboardingRow: Record<string, unknown> | null = null;
  let profile: Record<string, unknown> = { metadata: { bio: 'Kept' } };
  const backend = new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () =>
      json(onboardingRow === null ? [] : [onboardingRow]),
    )
    .on('PATCH', '/rest/v1/user_onboarding', () =>
      json(onboardingRow === null ? [] : [{ user_id: ada.id }]),
    )
    .on('POST', '/rest/v1/user_onboarding', (request) => {
      onboardingRow = request.body as Record<string, unknown>;
      return new Response(null, { status: 201 });
    })
    .on('GET', '/rest/v1/profiles', () => json([profile]))
    .on('PATCH', '/rest/v1/profiles', (request) => {
      profile = { ...profile, ...(request.body as Record<string, unknown>) };
      return new Response(null, { status: 204 });
    })
    .on('GET', '/rest/v1/user_roles', () => json([]));
  return { backend, onboardingRow: () => onboardingRow, profile: () => profile };
}

function choose(name: string) {
  fireEvent.click(screen.getByRole('radio', { name }));
}

describe('onboarding', () => {
  it('walks through the five steps, creates the missing row and lands on the dashboard', async () => {
    storeSession(ada);
    const { backend, onboardingRow, profile } = makeStatefulBackend();
    await renderClient('/app', backend);

    fireEvent.change(await screen.findByLabelText('Your Name'), { target: { value: 'Ada L.' } });
    const next = () => fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    next();
    expect(screen.getByText('Step 2 of 5')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Next' })).toBeDisabled();
    choose("I'm starting my first book");
    next();
    choose('Fantasy');
    next();
    choose('First draft in progress');
    next();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Help me maintain motivation' }));
    fireEvent.click(screen.getByRole('button', { name: 'Finish Setup' }));

    expect(await screen.findByText('Welcome to Lumeric!')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(onboardingRow()).toMatchObject({
      user_id: ada.id,
      writing_goal: 'finish_first_book',
      genre: 'Fantasy',
      stage: 'first_draft',
      support_needs: ['motivation'],
      onboarding_complete: true,
    });
    expect(profile()).toMatchObject({
      pen_name: 'Ada L.',
      full_name: 'Ada L.',
      metadata: { bio: 'Kept', writing_preferences: { language: 'en' } },
    });
  });

  it('switches its texts and the document direction with the language picker', async () => {
    storeSession(ada);
    await renderClient('/onboarding', makeStatefulBackend().backend);
    fireEvent.change(await screen.findByRole('combobox', { name: 'Language' }), {
      target: { value: 'ar' },
    });

    expect(await screen.findByText('الخطوة 1 من 5')).toBeInTheDocument();
    expect(document.documentElement).toHaveAttribute('dir', 'rtl');
    expect(document.documentElement).toHaveAttribute('lang', 'ar');
    expect(localStorage.getItem('lumeric_language')).toBe('ar');

    fireEvent.change(screen.getByRole('combobox', { name: 'اللغة' }), { target: { value: 'de' } });
    await waitFor(() => expect(document.documentElement).toHaveAttribute('dir', 'ltr'));
    expect(screen.getByText('Schritt 1 von 5')).toBeInTheDocument();
  });
});
