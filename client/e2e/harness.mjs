// Browser journeys: a real lumeric-server on 127.0.0.1 serving the built client, driven in
// Debian's Chromium through playwright-core. To run them, from the repository root:
//   npm run -w client build    (and build lumeric-server)
//   LUMERIC_SERVER=build/asan/server/lumeric-server node --test --test-concurrency=1 client/e2e/
// Optional: LUMERIC_TEST_VERBOSE=1 (server log), LUMERIC_E2E_HEADED=1, LUMERIC_CHROMIUM=<binary>.
//
// A journey file calls `useLumeric()` once at its top: one server (fresh data directory) and one
// browser for the file, a fresh browser context for every `newPage()`, all closed afterwards.
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import process from 'node:process';
import { after, afterEach, before } from 'node:test';
import { setTimeout as pause } from 'node:timers/promises';
import { fileURLToPath, URL } from 'node:url';
import { chromium } from 'playwright-core';
import { TestServer } from '../../tests/protocol/lib/server.js';

export { must } from '../../tests/protocol/lib/world.js';

const clientDir = fileURLToPath(new URL('../dist/', import.meta.url));
const chromiumBinary = process.env.LUMERIC_CHROMIUM ?? '/usr/bin/chromium';

// Chromium's sandbox cannot start as root; the rest keeps it from calling out to the network.
function chromiumArgs() {
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

/** Debian's Chromium (or LUMERIC_CHROMIUM), headless unless LUMERIC_E2E_HEADED is set. */
export function launchChromium() {
  return chromium.launch({
    executablePath: chromiumBinary,
    headless: !process.env.LUMERIC_E2E_HEADED,
    args: chromiumArgs(),
  });
}

/** A new address nobody has signed up with. */
export function uniqueEmail(label = 'author') {
  return `${label}-${randomUUID()}@example.test`;
}

/**
 * Registers the file's set-up and clean-up hooks and returns the handle the journeys use:
 *   newPage()            a page in a fresh browser context (no storage), addressed relative to
 *                        the server, so `page.goto('/login')` works
 *   server               the TestServer (url, outbox(), sql(...))
 *   mailTo(to, subject)  the newest e-mail to `to` whose subject matches `subject` (a RegExp),
 *                        waiting until there is one: { to, subject, text, link }
 *   createAccount()      an account made by sign-up through the backend client library:
 *                        { email, password, id }; `{ onboarded: true }` also marks its onboarding
 *                        done, for journeys that start past it
 *   clientAs(account)    a backend client acting as `account`, for rows a journey writes or
 *                        reads behind the page's back
 *   authorWithBook(fields)
 *                        an onboarded author with a fiction book ("The Glass Orchard" unless
 *                        `fields` say otherwise): { account, client, book }, `client` acting as them
 *   addCollaborator(bookId, userId, role)
 *                        makes a user a collaborator of a book directly in the database, as an
 *                        accepted invitation would
 * `serverEnv()`, when given, is awaited before the server starts and adds its LUMERIC_* settings
 * (e.g. the `env()` of a FakeModel from tests/protocol/lib/fake-model.js, started there).
 */
export function useLumeric({ serverEnv } = {}) {
  let server = null;
  let browser = null;
  let contexts = [];

  before(async () => {
    if (!existsSync(`${clientDir}index.html`)) {
      throw new Error(`no built client in ${clientDir}: run npm run -w client build`);
    }
    const env = serverEnv ? await serverEnv() : {};
    server = await TestServer.start({ env: { LUMERIC_CLIENT_DIR: clientDir, ...env } });
    browser = await launchChromium();
  });

  afterEach(async () => {
    await Promise.all(contexts.map((context) => context.close()));
    contexts = [];
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
  });

  return {
    get server() {
      return server;
    },

    async newPage() {
      const context = await browser.newContext({
        baseURL: server.url,
        viewport: { width: 1280, height: 800 },
        locale: 'en-US',
        colorScheme: 'light',
      });
      contexts.push(context);
      return context.newPage();
    },

    async mailTo(to, subject) {
      return waitUntil(
        () =>
          server
            .outbox()
            .filter((mail) => mail.to === to && subject.test(mail.subject))
            .at(-1),
        `an e-mail to ${to} with a subject like ${subject}`,
      );
    },

    async createAccount({
      email = uniqueEmail(),
      password = 'first-password-1',
      onboarded = false,
    } = {}) {
      const { client, user } = await server.signUp(email, password);
      if (onboarded) {
        const { data, error } = await client
          .from('user_onboarding')
          .update({ onboarding_complete: true })
          .eq('user_id', user.id)
          .select('user_id');
        if (error || data.length !== 1) {
          throw new Error(`marking onboarding done failed: ${JSON.stringify(error ?? data)}`);
        }
      }
      await client.auth.signOut();
      return { email, password, id: user.id };
    },

    clientAs(account) {
      return server.client({
        ...account,
        token: server.sessionToken({ sub: account.id, email: account.email }),
      });
    },

    async authorWithBook(fields = {}) {
      const account = await this.createAccount({ onboarded: true });
      const client = this.clientAs(account);
      const { data: book, error } = await client
        .from('books')
        .insert({ title: 'The Glass Orchard', book_type: 'fiction', ...fields })
        .select()
        .single();
      if (error) throw new Error(`making the book failed: ${JSON.stringify(error)}`);
      return { account, client, book };
    },

    addCollaborator(bookId, userId, role) {
      const now = new Date().toISOString().replace('Z', '+00:00');
      server.sql(
        `INSERT INTO book_collaborators (id, book_id, user_id, role, created_at) VALUES ('${randomUUID()}', '${bookId}', '${userId}', '${role}', '${now}')`,
      );
    },
  };
}

/**
 * Polls `probe` until it returns something other than undefined: for state outside the page,
 * such as the outbox, that no browser event announces. The limit only ends a hang.
 */
export async function waitUntil(probe, what, { limitMs = 15_000 } = {}) {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
    await pause(100);
  }
}

/** Waits until the page's address has `path` as its path (any query or fragment). */
export async function waitForPath(page, path) {
  await page.waitForURL((url) => url.pathname === path);
}
