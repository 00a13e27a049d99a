import { describe, expect, it } from 'vitest';
import { ticketSubject } from './supportForm';
import {
  submitTicket,
  ticketText,
  type Diagnostics,
  type SupportDeps,
  type SupportTicket,
} from './supportTicket';

const diagnostics: Diagnostics = {
  route: '/app/books#top',
  viewport: '1280x720',
  userAgent: 'Mozilla/5.0 (X11; Linux x86_64)',
  online: true,
  environment: 'Desktop (Linux)',
  isNative: false,
  platform: 'web',
  version: '1.1.17',
};

function makeTicket(overrides: Partial<SupportTicket> = {}): SupportTicket {
  return {
    category: 'bug',
    subject: ' Export fails ',
    description: 'The export stops at 90%.',
    userEmail: 'ana@example.test',
    userName: 'Ana',
    userId: 'user-1',
    route: '/app/books#top',
    ...overrides,
  };
}

const submittedAt = new Date('2026-03-01T10:00:00Z');

describe('ticket text', () => {
  it('follows the message with the diagnostics, values after the first two as code', () => {
    expect(ticketText(makeTicket(), diagnostics, submittedAt)).toBe(
      [
        'The export stops at 90%.',
        '',
        '---',
        '### 🔍 Client Diagnostics & Telemetry',
        '- **Product:** Lumeric',
        '- **Client Environment:** Desktop (Linux)',
        '- **Reported Route:** `/app/books#top`',
        '- **Screen / Viewport:** `1280x720`',
        '- **App / Bundle Version:** `1.1.17`',
        '- **Connection Status:** `Online`',
        '- **User Agent:** `Mozilla/5.0 (X11; Linux x86_64)`',
        '- **Submitted At:** `2026-03-01T10:00:00.000Z`',
      ].join('\n'),
    );
  });

  it('names the author only on tickets the author is not told about', () => {
    const text = ticketText(
      makeTicket({ notifyUser: false, userEmail: null, userName: null, userId: null }),
      { ...diagnostics, online: false },
      submittedAt,
    );
    expect(text).toContain('- **Connection Status:** `Offline`');
    expect(text).toContain(
      [
        '- **Author Email:** `anonymous`',
        '- **Author Name:** `Lumeric Author`',
        '- **Author ID:** `anonymous`',
        '- **Submitted At:**',
      ].join('\n'),
    );
  });
});

describe('ticket subject', () => {
  it.each([
    { name: 'typed, trimmed', typed: '  Sync  ', type: 'bug', expected: 'Sync' },
    { name: 'bug', typed: ' ', type: 'bug', expected: 'Bug report on /app/books#top' },
    { name: 'feature', typed: '', type: 'feature', expected: 'Feature suggestion for Lumeric' },
    { name: 'question', typed: '', type: 'question', expected: 'Help question on /app/books#top' },
    {
      name: 'other category',
      typed: '',
      type: 'billing',
      expected: 'Help question on /app/books#top',
    },
  ])('$name', ({ typed, type, expected }) => {
    expect(ticketSubject(typed, type, '/app/books#top')).toBe(expected);
  });
});

function makeDeps(overrides: Partial<SupportDeps> = {}) {
  const sent = { helpDesk: [] as unknown[], feedback: [] as Record<string, unknown>[] };
  const deps: SupportDeps = {
    helpDeskUrl: 'http://127.0.0.1:9',
    fetch: async () => {
      throw new TypeError('Failed to fetch');
    },
    diagnostics: () => diagnostics,
    hasSession: async () => true,
    sendFeedback: async (body) => void sent.feedback.push(body),
    now: () => submittedAt,
    random: () => 0.99999,
    warn: () => undefined,
    ...overrides,
  };
  return { deps, sent };
}

describe('submitting a ticket', () => {
  it('files it with the help desk and answers its ticket', async () => {
    const { deps, sent } = makeDeps({
      fetch: async (address, init) => {
        sent.helpDesk.push({ address, body: JSON.parse(String(init.body)) as unknown });
        return Response.json({
          ticket: { identifier: 'SUP-42', url: 'https://tracker.test/SUP-42' },
        });
      },
    });
    expect(await submitTicket(makeTicket(), deps)).toEqual({
      success: true,
      ticketId: 'SUP-42',
      linearUrl: 'https://tracker.test/SUP-42',
    });
    expect(sent.helpDesk).toEqual([
      {
        address: 'http://127.0.0.1:9/api/ticket',
        body: expect.objectContaining({
          title: 'Export fails',
          product: 'lumeric',
          category: 'bug',
          priority: 2,
          notifyUser: true,
          notify_user: true,
          sendConfirmation: true,
          user: { email: 'ana@example.test', name: 'Ana', id: 'user-1' },
          route: '/app/books#top',
        }),
      },
    ]);
    expect(sent.feedback).toEqual([]);
  });

  it.each([
    { name: 'the help desk is down', fetch: undefined },
    {
      name: 'the help desk answers an error',
      fetch: async () => new Response('', { status: 502 }),
    },
    { name: 'the help desk answers no ticket', fetch: async () => Response.json({ ok: true }) },
  ])('falls back to the backend with a LUMERIC- number when $name', async ({ fetch }) => {
    const { deps, sent } = makeDeps(fetch === undefined ? {} : { fetch });
    const result = await submitTicket(makeTicket({ category: 'feature' }), deps);
    expect(result).toEqual({ success: true, ticketId: 'LUMERIC-9999', wasFallback: true });
    expect(sent.feedback).toEqual([
      {
        feedbackType: 'suggestion',
        subject: ' Export fails ',
        message: 'The export stops at 90%.',
        metadata: {
          url: '/app/books#top',
          userAgent: 'Mozilla/5.0 (X11; Linux x86_64)',
          screenSize: '1280x720',
          isNative: false,
          platform: 'web',
          appVersion: '1.1.17',
        },
      },
    ]);
  });

  it('goes straight to the fallback without a help desk, and never rejects', async () => {
    let asked = false;
    const { deps } = makeDeps({
      helpDeskUrl: null,
      fetch: async () => {
        asked = true;
        return Response.json({});
      },
      sendFeedback: async () => {
        throw new Error('offline');
      },
      random: () => 0,
    });
    const result = await submitTicket(makeTicket(), deps);
    expect(asked).toBe(false);
    expect(result.ticketId).toMatch(/^LUMERIC-\d{4}$/);
    expect(result.ticketId).toBe('LUMERIC-1000');
  });

  it('stores nothing in the fallback without a session', async () => {
    const { deps, sent } = makeDeps({ hasSession: async () => false });
    expect(await submitTicket(makeTicket(), deps)).toMatchObject({ wasFallback: true });
    expect(sent.feedback).toEqual([]);
  });
});
