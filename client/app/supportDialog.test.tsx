import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { FakeBackend, json, makeUser, storeSession, renderClient } from '../core/testing';
import { desktopPlugin } from '../desktop';

const ada = makeUser('00000000-0000-4000-8000-00000000000a', 'ada@example.test');

function makeBackend() {
  return new FakeBackend()
    .on('GET', '/rest/v1/user_onboarding', () => json([{ onboarding_complete: true }]))
    .on('GET', '/rest/v1/user_roles', () => json([]))
    .on('GET', '/rest/v1/profiles', () =>
      json([{ id: ada.id, email: ada.email, pen_name: 'A. L.' }]),
    )
    .on('POST', '/rest/v1/rpc/record_platform_heartbeat', () => json(null))
    .on('POST', '/functions/v1/send-feedback', () => json({ success: true, id: 'f-1' }));
}

describe('the support dialog', () => {
  it('files a bug from the header through the fallback when no help desk is configured', async () => {
    const user = userEvent.setup();
    storeSession(ada);
    const backend = makeBackend();
    await renderClient('/app/challenges', backend, { desktop: desktopPlugin });
    await user.click(await screen.findByRole('button', { name: 'Get Support & Feedback' }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByRole('combobox')).toHaveValue('feature');

    await user.click(within(dialog).getByRole('button', { name: 'Send Feedback' }));
    expect(await screen.findByText('Message Required')).toBeInTheDocument();
    expect(backend.requestsTo('POST', '/functions/v1/send-feedback')).toEqual([]);

    await user.selectOptions(within(dialog).getByRole('combobox'), '🐛 Report a Bug');
    await user.type(within(dialog).getByPlaceholderText('Tell us more...'), '  Export stops  ');
    await user.click(within(dialog).getByRole('button', { name: 'Send Feedback' }));

    expect(await within(dialog).findByText(/^Ticket LUMERIC-\d{4} Logged$/)).toBeInTheDocument();
    expect(within(dialog).queryByText('View ticket in Linear')).toBeNull();
    expect(within(dialog).getByText(/updates at ada@example\.test\./)).toBeInTheDocument();
    const [sent] = backend.requestsTo('POST', '/functions/v1/send-feedback');
    expect(sent?.body).toMatchObject({
      feedbackType: 'bug',
      subject: 'Bug report on /app/challenges',
      message: 'Export stops',
      metadata: { url: '/app/challenges', platform: 'web', appVersion: '1.1.17' },
    });

    await user.click(within(dialog).getByRole('button', { name: 'Submit Another Request' }));
    expect(within(dialog).getByPlaceholderText('Tell us more...')).toHaveValue('');
    expect(within(dialog).getByRole('combobox')).toHaveValue('feature');
  });
});
