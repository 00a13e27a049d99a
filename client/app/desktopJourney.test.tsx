// The client inside the desktop host: a stand-in for the host's bridge object (the host is the
// outside program here) and the real client against the fake backend.

import { screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import {
  FakeBackend,
  accessToken,
  json,
  makeUser,
  storeSession,
  renderClient,
} from '../core/testing';
import { desktopPlugin } from '../desktop';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

/** The host's bridge object: events the page listens to, answers to its commands. */
function installHost() {
  const callbacks = new Map<number, (message: unknown) => void>();
  const listeners = new Map<string, number>();
  const commands: string[] = [];
  let nextHandle = 1;
  window.lumeric = {
    invoke: async (command: string, args: Record<string, unknown> = {}) => {
      commands.push(command);
      if (command === 'plugin:event|listen') {
        listeners.set(String(args.event), Number(args.handler));
        return listeners.size;
      }
      if (command === 'plugin:app|version') return '1.88.2';
      if (command === 'plugin:updater|check') {
        throw 'Could not fetch a valid release JSON from the remote';
      }
      return null;
    },
    transformCallback: (callback: (message: unknown) => void) => {
      callbacks.set(nextHandle, callback);
      return nextHandle++;
    },
    unregisterCallback: (handle: number) => void callbacks.delete(handle),
  } as Window['lumeric'];
  return {
    commands,
    emit(event: string, payload: unknown) {
      const handle = listeners.get(event);
      const callback = handle === undefined ? undefined : callbacks.get(handle);
      if (callback === undefined) throw new Error(`nothing listens to ${event}`);
      callback({ event, id: 1, payload });
    },
    listening: (event: string) => listeners.has(event),
  };
}

describe('inside the desktop host', () => {
  it('marks the page, records the start and answers the Help menu', async () => {
    const host = installHost();
    storeSession(ada);
    const backend = new FakeBackend()
      .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
      .on('GET', '/rest/v1/user_roles', () => json([]))
      .on('POST', '/rest/v1/desktop_app_events', () => json(null, 201))
      .on('POST', '/rest/v1/rpc/record_platform_heartbeat', () =>
        json({ code: 'PGRST202', message: 'not found', details: null, hint: null }, 404),
      )
      .on('POST', '/rest/v1/user_platform_activity', () => json(null, 201));
    await renderClient('/app/challenges', backend, { desktop: desktopPlugin });

    await waitFor(() => expect(host.listening('open-support')).toBe(true));
    expect(document.body).toHaveClass('is-desktop');
    host.emit('open-support', 'general');
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('combobox')).toHaveValue('question');

    await waitFor(() =>
      expect(backend.requestsTo('POST', '/rest/v1/user_platform_activity')).toHaveLength(1),
    );
    expect(backend.requestsTo('POST', '/rest/v1/user_platform_activity')[0]?.body).toMatchObject({
      user_id: ada.id,
      platform: 'desktop_linux',
      app_version: '1.88.2',
    });
    await waitFor(() =>
      expect(
        backend.requestsTo('POST', '/rest/v1/desktop_app_events').map((request) => request.body),
      ).toEqual([
        expect.objectContaining({ event_type: 'app_first_open', user_id: ada.id }),
        expect.objectContaining({ event_type: 'app_launch', user_id: ada.id }),
      ]),
    );
  });

  it('signs in by the tokens of a deep link and lands on /app', async () => {
    const host = installHost();
    const backend = new FakeBackend()
      .on('GET', '/auth/v1/user', () => json(ada))
      .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
      .on('GET', '/rest/v1/user_roles', () => json([]));
    await renderClient('/login', backend, { desktop: desktopPlugin });
    await waitFor(() => expect(host.listening('deep-link://new-url')).toBe(true));

    host.emit('deep-link://new-url', [
      `lumeric://auth/callback#access_token=${accessToken(ada.id)}&refresh_token=refresh-1`,
    ]);
    expect(await screen.findByText('Successfully signed in!')).toBeInTheDocument();
    await waitFor(() => expect(window.location.pathname).toBe('/app'));
  });
});
