import { fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeBackend, json, makeUser, storeSession, renderClient } from '../core/testing';
import { desktopPlugin } from '../desktop';

// This file runs the client as the desktop host would: the bridge is in the page before start-up.
window.lumeric = { invoke: () => Promise.resolve(null) };

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

/** A backend whose tables cannot be reached until `online` is set. */
function makeFlakyBackend() {
  const state = { online: false };
  const backend = new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () => {
      if (!state.online) throw new TypeError('Failed to fetch');
      return json([{ onboarding_complete: true }]);
    })
    .on('GET', '/rest/v1/user_roles', () => json([]));
  return { backend, state };
}

describe('the app guard inside the desktop host', () => {
  beforeEach(() =>
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true }),
  );
  afterEach(() => vi.useRealTimers());

  it('opens the app at once from the cached onboarding status when the service cannot be reached', async () => {
    storeSession(ada);
    localStorage.setItem(
      `lumeric_access_status_${ada.id}`,
      JSON.stringify({ onboardingComplete: true }),
    );
    await renderClient('/app', makeFlakyBackend().backend, { desktop: desktopPlugin });
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(screen.queryByText("Can't reach Lumeric right now")).not.toBeInTheDocument();
  });

  it('says it cannot reach the service without a cached status, and tries again on request', async () => {
    storeSession(ada);
    const { backend, state } = makeFlakyBackend();
    await renderClient('/app', backend, { desktop: desktopPlugin });
    // The backend client repeats a failed read three times, 1 s, 2 s and 4 s apart.
    await vi.advanceTimersByTimeAsync(8_000);
    expect(await screen.findByText("Can't reach Lumeric right now")).toBeInTheDocument();
    expect(screen.getByText('Check your internet connection and try again.')).toBeInTheDocument();

    state.online = true;
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(await screen.findByRole('heading', { level: 2, name: 'Dashboard' })).toBeInTheDocument();
    expect(localStorage.getItem(`lumeric_access_status_${ada.id}`)).toBe(
      '{"onboardingComplete":true}',
    );
  });
});
