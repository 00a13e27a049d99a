// The desktop host in a real window: the page it serves, its bridge, menu, deep links, storage
// and windows, driven from outside through WebKitWebDriver, xdotool and xprop. Run inside
// `xvfb-run -a`.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';

import {
  chooseHelpItem,
  focusedWindow,
  hostBinary,
  lumericWindows,
  makeUserHome,
  onlyWindow,
  openSession,
  rootWindow,
  signUpAuthor,
  startDriver,
  waitFor,
  windowPid,
  withHost,
  xdotool,
  xprop,
} from './harness.mjs';

const fixtureRedirects = readFileSync(new URL('./fixture/_redirects', import.meta.url), 'utf8');

describe('window', () => {
  it('is titled Lumeric, 1200 by 800, at least 800 by 600, with its icon and the bridge in the page', async () => {
    await withHost(async (session) => {
      const id = await onlyWindow();
      assert.match(await xprop(id, 'WM_NAME'), /"Lumeric"/);
      assert.match(await xprop(id, 'WM_NORMAL_HINTS'), /minimum size: 800 by 600/);
      // The icon's width and height, its first two numbers.
      const icon = await xprop(
        id,
        '-notype',
        '-f',
        '_NET_WM_ICON',
        '32c',
        ' $0 $1\n',
        '_NET_WM_ICON',
      );
      assert.equal(icon.trim(), '_NET_WM_ICON 256 256');
      const { value } = await session.evaluate(
        'return { size: await window.lumeric.invoke("plugin:window|inner_size"), origin: location.origin, bridge: typeof window.__LUMERIC_INTERNALS__ };',
      );
      assert.deepEqual(value, {
        size: { width: 1200, height: 800 },
        origin: 'app://localhost',
        bridge: 'object',
      });
    });
  });

  it('refuses a command outside the permission table and changes nothing', async () => {
    await withHost(async (session) => {
      const refused = await session.evaluate(
        'return await window.lumeric.invoke("plugin:window|set_title", { value: "Changed" });',
      );
      assert.match(refused.error, /plugin:window\|set_title not allowed/);
      const unimplemented = await session.evaluate(
        'return await window.lumeric.invoke("plugin:tray|set_title", { title: "Changed" });',
      );
      assert.match(unimplemented.error, /plugin:tray\|set_title not implemented/);
      assert.match(await xprop(await onlyWindow(), 'WM_NAME'), /"Lumeric"/);
    });
  });
  it('refuses calls from a frame of another origin inside the page', async () => {
    await withHost(async (session) => {
      const { value } = await session.evaluate(`
        const answer = new Promise((done) => addEventListener('message', (e) => done(e.data)));
        const frame = document.createElement('iframe');
        frame.src = 'data:text/html,<script>window.webkit.messageHandlers.lumeric' +
          '.postMessage({ cmd: "plugin:app|version", args: {} })' +
          '.then((v) => parent.postMessage("resolved " + v, "*"),' +
          ' (e) => parent.postMessage("rejected " + e.message, "*"));</script>';
        document.body.appendChild(frame);
        return await answer;`);
      assert.match(value, /^rejected not allowed/);
    });
  });
});

describe('private origin', () => {
  it('serves index.html for client routes and root files as they are', async () => {
    await withHost(async (session) => {
      // The first screen sends a signed-out author on to sign-in; a navigation made before that
      // has happened can be overtaken by it.
      await waitFor(
        async () => (await session.execute('return location.pathname;')) === '/login' || undefined,
        'the first screen',
      );
      // A public route: a signed-out page at a guarded one would move on to the sign-in screen.
      await session.navigate('app://localhost/forgot-password');
      const { value } = await session.evaluate(`
        const text = async (path) => (await fetch(path)).text();
        return {
          route: await text('/app/books'),
          index: await text('/index.html'),
          hasRoot: document.getElementById('root') !== null,
          redirects: await text('/_redirects'),
          at: location.pathname,
        };`);
      assert.equal(value.route, value.index);
      assert.equal(value.hasRoot, true);
      assert.equal(value.redirects, fixtureRedirects);
      assert.equal(value.at, '/forgot-password');
    });
  });

  it('hands the page the in-process backend, which answers the private origin', async () => {
    await withHost(async (session) => {
      const { value } = await session.evaluate(`
        const config = await (await fetch('/config.json')).json();
        const response = await fetch(config.projectUrl + '/auth/v1/settings', {
          headers: { apikey: config.publishableKey },
        });
        return { projectUrl: config.projectUrl, status: response.status };`);
      assert.match(value.projectUrl, /^http:\/\/127\.0\.0\.1:\d+$/);
      assert.equal(value.status, 200);
    });
  });
});

describe('events', () => {
  it('a Help menu click reaches a page listener', async () => {
    await withHost(async (session) => {
      await session.evaluate(`
        window.received = [];
        await window.lumeric.invoke('plugin:event|listen', {
          event: 'open-support',
          target: { kind: 'Any' },
          handler: window.lumeric.transformCallback((event) => window.received.push(event)),
        });`);
      await chooseHelpItem(0); // Contact Support & Feedback...
      const received = await waitFor(async () => {
        const events = await session.execute('return window.received;');
        return events.length > 0 ? events : undefined;
      }, 'the menu event');
      assert.equal(received.length, 1);
      assert.equal(received[0].event, 'open-support');
      assert.equal(received[0].payload, 'general');
    });
  });

  it('a deep-link argument reaches the page once it listens', async () => {
    const link = 'lumeric://x/app/books#access_token=a';
    await withHost(
      async (session) => {
        const { value } = await session.evaluate(`
          const events = [];
          await window.lumeric.invoke('plugin:event|listen', {
            event: 'deep-link://new-url',
            target: { kind: 'Any' },
            handler: window.lumeric.transformCallback((event) => events.push(event.payload)),
          });
          await new Promise((done) => setTimeout(done, 200));
          return { events, current: await window.lumeric.invoke('plugin:deep-link|get_current') };`);
        assert.deepEqual(value, { events: [[link]], current: [link] });
      },
      { args: [link] },
    );
  });
});

describe('lifetime', () => {
  it('opens on the sign-in screen', async () => {
    await withHost(async (session) => {
      const screen = await waitFor(async () => {
        const state = await session.execute(
          'return { at: location.pathname, heading: document.querySelector("h1")?.textContent ?? null };',
        );
        return state.heading !== null ? state : undefined;
      }, 'the first screen');
      assert.deepEqual(screen, { at: '/login', heading: 'Welcome Back' });
    });
  });

  it('the splash covers the window until the first screen, and only until then', async () => {
    await withHost(async (session) => {
      await waitFor(
        async () =>
          (await session.execute('return document.querySelector("h1") !== null;')) || undefined,
        'the first screen',
      );
      const shown = await session.execute(`
        const splash = document.getElementById('splash');
        const look = () => {
          const style = getComputedStyle(splash);
          return { display: style.display, background: style.backgroundColor };
        };
        const withScreen = look();
        document.getElementById('root').replaceChildren();
        return { withScreen, withoutScreen: look(), name: splash.textContent.trim() };`);
      assert.deepEqual(shown, {
        withScreen: { display: 'none', background: 'rgb(255, 255, 255)' },
        withoutScreen: { display: 'flex', background: 'rgb(255, 255, 255)' },
        name: 'Lumeric',
      });
    });
  });

  it('covers still show after a restart, also those stored under an earlier port', async () => {
    const home = makeUserHome();
    // A 1 by 1 PNG.
    const png =
      'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
    try {
      const before = await withHost(
        async (session) => {
          const author = await signUpAuthor(session, `${randomUUID()}@example.test`);
          const stored = await session.evaluate(
            `const [token, uid, png] = args;
             const { projectUrl, publishableKey } = await (await fetch('/config.json')).json();
             const headers = { apikey: publishableKey, authorization: 'Bearer ' + token };
             const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
             const path = 'avatars/' + uid + '/cover.png';
             const upload = await fetch(projectUrl + '/storage/v1/object/' + path, {
               method: 'POST', headers: { ...headers, 'content-type': 'image/png' }, body: bytes,
             });
             if (!upload.ok) throw new Error('upload: ' + await upload.text());
             const object = '/storage/v1/object/public/' + path;
             const books = [
               { title: 'Now', cover_image_url: projectUrl + object },
               { title: 'Earlier', cover_image_url: 'http://127.0.0.1:1' + object },
             ].map((book) => ({ ...book, user_id: uid }));
             const created = await fetch(projectUrl + '/rest/v1/books', {
               method: 'POST',
               headers: { ...headers, 'content-type': 'application/json' },
               body: JSON.stringify(books),
             });
             if (!created.ok) throw new Error('books: ' + await created.text());
             return projectUrl;`,
            author.access_token,
            author.user.id,
            png,
          );
          assert.equal(stored.error, undefined);
          return { projectUrl: stored.value, token: author.access_token };
        },
        { home, keepHome: true },
      );
      const after = await withHost(
        async (session) => {
          const shown = await session.evaluate(
            `const { projectUrl, publishableKey } = await (await fetch('/config.json')).json();
             const answer = await fetch(projectUrl + '/rest/v1/books?select=title,cover_image_url&order=title', {
               headers: { apikey: publishableKey, authorization: 'Bearer ' + args[0] },
             });
             const books = await answer.json();
             const width = (src) => new Promise((done) => {
               const image = new Image();
               image.onload = () => done(image.naturalWidth);
               image.onerror = () => done(0);
               image.src = src;
             });
             return {
               projectUrl,
               widths: await Promise.all(books.map(async (book) => [book.title, await width(book.cover_image_url)])),
             };`,
            before.token,
          );
          assert.equal(shown.error, undefined);
          return shown.value;
        },
        { home, keepHome: true },
      );
      assert.equal(after.projectUrl, before.projectUrl);
      assert.deepEqual(after.widths, [
        ['Earlier', 1],
        ['Now', 1],
      ]);
    } finally {
      home.remove();
    }
  });

  it('local storage survives a restart', async () => {
    const home = makeUserHome();
    try {
      await withHost(
        (session) =>
          session.execute('localStorage.setItem("draft_section_1", "kept"); return null;'),
        { home, keepHome: true },
      );
      const kept = await withHost(
        (session) => session.execute('return localStorage.getItem("draft_section_1");'),
        { home, keepHome: true },
      );
      assert.equal(kept, 'kept');
    } finally {
      home.remove();
    }
  });

  it('restart ends the process and starts the program again', async () => {
    const home = makeUserHome();
    const driver = await startDriver(home.env);
    let restartedPid;
    try {
      const session = await openSession(driver);
      const firstPid = await windowPid(await onlyWindow());
      // The host may be gone before the driver answers.
      await session
        .execute('window.lumeric.invoke("plugin:process|restart"); return null;')
        .catch(() => {});
      // One window again, owned by another process. (The X server may give the new window the
      // old one's id.)
      restartedPid = await waitFor(async () => {
        const ids = await lumericWindows();
        if (ids.length !== 1) return undefined;
        const pid = await windowPid(ids[0]).catch(() => firstPid);
        return pid !== firstPid ? pid : undefined;
      }, 'the window of the restarted program');
    } finally {
      if (restartedPid) {
        process.kill(restartedPid);
        // Ended once gone or a zombie: its parent is not ours to reap.
        await waitFor(() => {
          try {
            return readFileSync(`/proc/${restartedPid}/stat`, 'utf8').split(') ')[1][0] === 'Z'
              ? true
              : undefined;
          } catch {
            return true;
          }
        }, 'the restarted program to end');
      }
      await driver.stop();
      home.remove();
    }
  });

  it('a second launch hands its link to the running program, brings its window forward and ends', async () => {
    const home = makeUserHome();
    const driver = await startDriver(home.env);
    try {
      const session = await openSession(driver);
      const id = await onlyWindow();
      await session.evaluate(`
        window.links = [];
        await window.lumeric.invoke('plugin:event|listen', {
          event: 'deep-link://new-url',
          target: { kind: 'Any' },
          handler: window.lumeric.transformCallback((event) => window.links.push(event.payload)),
        });`);
      await xdotool('windowfocus', '--sync', await rootWindow());
      assert.notEqual(await focusedWindow(), id);

      const link = 'lumeric://open/app/books';
      const second = spawn(hostBinary, [link], {
        env: { ...process.env, ...home.env },
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      let errors = '';
      second.stderr.on('data', (chunk) => (errors += chunk));
      const status = await new Promise((done) => second.once('exit', done));
      assert.equal(status, 0, errors);

      const links = await waitFor(async () => {
        const received = await session.execute('return window.links;');
        return received.length > 0 ? received : undefined;
      }, 'the handed-over link');
      assert.deepEqual(links, [[link]]);
      assert.deepEqual(await lumericWindows(), [id]);
      await waitFor(
        async () => ((await focusedWindow()) === id ? true : undefined),
        'the first window to take the focus',
      );
      await session.close().catch(() => {});
    } finally {
      await driver.stop();
      home.remove();
    }
  });
});
