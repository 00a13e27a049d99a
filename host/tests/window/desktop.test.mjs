// The client's desktop journeys in the real host: the Help menu's support dialog, a sign-in link
// handed to a new launch, and the manual update check against a local release server. Run inside
// `xvfb-run -a`.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { describe, it } from 'node:test';

import {
  chooseHelpItem,
  makeUserHome,
  pageAt,
  signInThroughForm,
  signUpAuthor,
  startSignedReleases,
  waitFor,
  withHost,
} from './harness.mjs';

/** Waits until `script`, run in the page with `args`, answers something other than null. */
const pageState = (session, what, script, ...args) =>
  waitFor(async () => (await session.execute(script, ...args)) ?? undefined, what);

/**
 * Waits until the client follows the host's menu events. It asks for them as it marks the page as
 * the desktop's, and the host answers calls in order, so one call after that mark finds them
 * attached.
 */
async function clientListening(session) {
  await pageState(
    session,
    'the desktop set-up',
    'return document.body.classList.contains("is-desktop") || null;',
  );
  await session.evaluate('return await window.lumeric.invoke("plugin:app|version");');
}

/** The text of each notification on screen. */
const toasts = (session) =>
  session.execute(`return Array.from(document.querySelectorAll('[data-sonner-toast]'),
    (toast) => toast.innerText);`);

describe('desktop journeys', () => {
  it('each support entry of the Help menu opens the support dialog on its request type', async () => {
    const entries = [
      {
        name: 'Contact Support & Feedback...',
        position: 0,
        type: '❓ General Question',
      },
      {
        name: 'Report an Issue / Bug...',
        position: 1,
        type: '🐛 Report a Bug',
      },
      {
        name: 'Request a Feature...',
        position: 2,
        type: '💡 Feature Suggestion',
      },
    ];
    await withHost(async (session) => {
      await clientListening(session);
      // The open dialog moves to each new type, so every entry's type is a change to wait for.
      for (const { name, position, type } of entries) {
        await chooseHelpItem(position);
        const dialog = await pageState(
          session,
          `the support dialog on ${type} after ${name}`,
          `const dialog = document.querySelector('[role="dialog"]');
           const chosen = dialog?.querySelector('select')?.selectedOptions[0]?.textContent;
           return chosen === arguments[0] ? { title: dialog.querySelector('h2').textContent } : null;`,
          type,
        );
        assert.match(dialog.title, /Get Support & Feedback/);
      }
    });
  });

  it("a link with an author's tokens signs the author in and lands on /app", async () => {
    const home = makeUserHome();
    const email = `${randomUUID()}@example.test`;
    try {
      const signedUp = await withHost((session) => signUpAuthor(session, email), {
        home,
        keepHome: true,
      });
      const { access_token: access, refresh_token: refresh } = signedUp;
      // A path other than /app: only a sign-in sends the page to /app.
      const link = `lumeric://open/app/books#access_token=${access}&refresh_token=${refresh}&token_type=bearer&type=signup`;
      await withHost(
        async (session) => {
          await waitFor(async () => {
            const at = new URL(await session.url()).pathname;
            const shown = await toasts(session);
            const announced = shown.some((text) => text.includes('Successfully signed in!'));
            return at === '/app' && announced ? true : undefined;
          }, 'the signed-in page at /app');
          const stored = await session.execute(
            'return Object.values(localStorage).some((value) => value.includes(arguments[0]));',
            email,
          );
          assert.equal(stored, true, "the session kept is the new user's");
        },
        { home, keepHome: true, args: [link] },
      );
    } finally {
      home.remove();
    }
  });

  it('a forgotten password is reset inside the window, and the new one signs in', async () => {
    const email = `${randomUUID()}@example.test`;
    await withHost(async (session) => {
      await signUpAuthor(session, email, 'old-secret-password');
      // The first screen may still be moving the page to /login as the reset is asked for.
      await waitFor(async () => {
        if (new URL(await session.url()).pathname !== '/forgot-password') {
          await session.navigate('app://localhost/forgot-password');
        }
        const offered = await session.execute(
          "return document.body.innerText.includes('No email is sent');",
        );
        return offered ? true : undefined;
      }, 'the reset offered here');
      await session.type('input[type=email]', email);
      await session.click('button[type=submit]');

      await pageAt(session, '/reset-password');
      await pageState(
        session,
        'the new-password form',
        "return document.querySelectorAll('input[type=password]').length === 2 || null;",
      );
      await session.execute(`document.querySelectorAll('input[type=password]')
        .forEach((field, index) => field.setAttribute('data-field', String(index)));`);
      await session.type('input[data-field="0"]', 'new-secret-password');
      await session.type('input[data-field="1"]', 'new-secret-password');
      await session.click('button[type=submit]');

      await pageAt(session, '/login');
      await signInThroughForm(session, email, 'new-secret-password');
    });
  });

  it('Check for Updates in the Help menu offers a newer signed release', async () => {
    const home = makeUserHome();
    const releases = await startSignedReleases(home, Buffer.from('#!/bin/sh\n'));
    try {
      releases.publish('1.88.2', releases.signatures.good); // the running version
      await withHost(
        async (session) => {
          await clientListening(session);
          // The silent check after start finds nothing new, so an offer can only come from the
          // menu's check.
          await waitFor(async () => (releases.checks() > 0 ? true : undefined), 'the silent check');
          releases.publish('1.89.0', releases.signatures.good);
          await chooseHelpItem(4);
          const offer = await waitFor(
            async () =>
              (await toasts(session)).find((text) => text.includes('Lumeric v1.89.0 is available')),
            'the update offer',
          );
          assert.match(offer, /A new desktop update is ready to install\./);
          assert.match(offer, /Update & Restart/);
        },
        { home, env: releases.env },
      );
    } finally {
      releases.close();
    }
  });
});
